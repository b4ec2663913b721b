# Writes a C++ source that defines one std::string_view holding a file's bytes
# (see EmbedFile.cmake).
#
#   cmake -DINPUT=<file> -DOUTPUT_CPP=<file> -DHEADER=<header> -DNAME=<ns::name> -P EmbedFileGenerate.cmake
#
# The output is rewritten only when its text changes, so an unchanged file
# costs no recompilation.

cmake_minimum_required(VERSION 3.25)

foreach(required INPUT OUTPUT_CPP HEADER NAME)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "EmbedFileGenerate.cmake needs -D${required}=...")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/ByteLiteral.cmake")
vellumo_byte_literal("${INPUT}" literal byte_count)

# The file's name only: the source must not depend on where the tree lies.
get_filename_component(input_name "${INPUT}" NAME)
string(CONCAT source
  "// Generated at build time by cmake/EmbedFileGenerate.cmake from ${input_name}. Do not edit.\n"
  "#include \"${HEADER}\"\n"
  "\n"
  "const std::string_view ${NAME}{\n"
  "    ${literal},\n"
  "    ${byte_count}};\n")

file(WRITE "${OUTPUT_CPP}.tmp" "${source}")
file(COPY_FILE "${OUTPUT_CPP}.tmp" "${OUTPUT_CPP}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT_CPP}.tmp")
