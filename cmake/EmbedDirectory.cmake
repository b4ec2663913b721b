# vellumo_embed_directory(<source-dir> <output-cpp> [<function>])
#
# Compiles the tree under <source-dir> into <output-cpp>, a C++ source that
# defines `const vellumo::cli::EmbeddedDir& vellumo::cli::<function>()`
# (declared in vellumo-cli/src/embedded_sample.hpp); <function> is
# sample_project unless given.
#
# The source is written at build time by EmbedDirectoryGenerate.cmake. The
# command depends on every entry of the tree, and the glob is re-checked on
# each build, so adding, removing or editing a file regenerates the source.
# Hidden entries (names starting with ".") are left out, so editor swap files
# and the like never end up in the program.

function(vellumo_embed_directory source_dir output_cpp)
  set(function_name sample_project)
  if(ARGC GREATER 2)
    set(function_name "${ARGV2}")
  endif()
  set(generator "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/EmbedDirectoryGenerate.cmake")
  get_filename_component(source_dir "${source_dir}" ABSOLUTE)
  if(NOT IS_DIRECTORY "${source_dir}")
    message(FATAL_ERROR "vellumo_embed_directory: not a directory: ${source_dir}")
  endif()

  # Directories are dependencies too: their time stamps change when an entry
  # is added or removed, which also covers new empty directories.
  file(GLOB_RECURSE relative_entries CONFIGURE_DEPENDS LIST_DIRECTORIES true
       RELATIVE "${source_dir}" "${source_dir}/*")
  list(FILTER relative_entries EXCLUDE REGEX "(^|/)\\.")
  list(SORT relative_entries)
  list(TRANSFORM relative_entries PREPEND "${source_dir}/" OUTPUT_VARIABLE entries)

  add_custom_command(
    OUTPUT "${output_cpp}"
    COMMAND "${CMAKE_COMMAND}"
            "-DSOURCE_DIR=${source_dir}"
            "-DOUTPUT_CPP=${output_cpp}"
            "-DFUNCTION_NAME=${function_name}"
            -P "${generator}"
    DEPENDS "${source_dir}" ${entries} "${generator}" "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ByteLiteral.cmake"
    COMMENT "Embedding ${source_dir}"
    VERBATIM)
endfunction()
