# vellumo_public_suffix_labels(<output-cpp>)
#
# Compiles the last labels of Debian's public suffix list (the `publicsuffix`
# package) into <output-cpp>: a sorted table of every top-level domain the
# list knows, defined for vellumo-render/src/public_suffix.cpp. The list is
# read at build time only; the program carries the table and reads no file.
# VELLUMO_PUBLIC_SUFFIX_LIST names another copy of the list.

set(VELLUMO_PUBLIC_SUFFIX_LIST "/usr/share/publicsuffix/public_suffix_list.dat"
    CACHE FILEPATH "The public suffix list whose top-level domains the renderer knows")

function(vellumo_public_suffix_labels output_cpp)
  if(NOT EXISTS "${VELLUMO_PUBLIC_SUFFIX_LIST}")
    message(FATAL_ERROR "The public suffix list is missing: ${VELLUMO_PUBLIC_SUFFIX_LIST} "
                        "(install Debian's publicsuffix package, or set VELLUMO_PUBLIC_SUFFIX_LIST)")
  endif()
  set(generator "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/PublicSuffixGenerate.cmake")
  add_custom_command(
    OUTPUT "${output_cpp}"
    COMMAND "${CMAKE_COMMAND}" "-DLIST_FILE=${VELLUMO_PUBLIC_SUFFIX_LIST}" "-DOUTPUT_CPP=${output_cpp}"
            -P "${generator}"
    DEPENDS "${VELLUMO_PUBLIC_SUFFIX_LIST}" "${generator}"
    COMMENT "Reading the top-level domains of ${VELLUMO_PUBLIC_SUFFIX_LIST}"
    VERBATIM)
endfunction()
