# vellumo_embed_file(<file> <output-cpp> <header> <qualified-name>)
#
# Compiles the bytes of <file> into <output-cpp>, a C++ source that defines
# `const std::string_view <qualified-name>` (declared `extern` in <header>,
# which the source includes). The source is written at build time by
# EmbedFileGenerate.cmake and again whenever <file> changes, so the file stays
# a file of its own language in the tree (readable, linted, tested as such)
# while the program carries it.

function(vellumo_embed_file file output_cpp header qualified_name)
  get_filename_component(file "${file}" ABSOLUTE)
  set(generator "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/EmbedFileGenerate.cmake")
  add_custom_command(
    OUTPUT "${output_cpp}"
    COMMAND "${CMAKE_COMMAND}"
            "-DINPUT=${file}" "-DOUTPUT_CPP=${output_cpp}" "-DHEADER=${header}" "-DNAME=${qualified_name}"
            -P "${generator}"
    DEPENDS "${file}" "${generator}" "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ByteLiteral.cmake"
    COMMENT "Embedding ${file}"
    VERBATIM)
endfunction()
