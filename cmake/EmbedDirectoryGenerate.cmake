# Writes a C++ source that stores a directory tree as EmbeddedDir and
# EmbeddedFile records (vellumo-cli/src/embedded_sample.hpp) and defines
# vellumo::cli::FUNCTION_NAME() (sample_project unless given) returning its root.
#
#   cmake -DSOURCE_DIR=<dir> -DOUTPUT_CPP=<file> [-DFUNCTION_NAME=<name>] -P EmbedDirectoryGenerate.cmake
#
# Entries of each directory are stored in ascending byte order of their paths;
# paths are "/"-separated and relative to the root, which has the empty path.
# File bytes are emitted as hex escapes with an explicit length, so any
# content, NUL bytes included, survives unchanged. Hidden entries (names
# starting with ".") are skipped. The output depends only on the tree, and it
# is rewritten only when its text changes, so an unchanged tree costs no
# recompilation.

cmake_minimum_required(VERSION 3.25)

foreach(required SOURCE_DIR OUTPUT_CPP)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "EmbedDirectoryGenerate.cmake needs -D${required}=...")
  endif()
endforeach()
if(NOT DEFINED FUNCTION_NAME)
  set(FUNCTION_NAME sample_project)
endif()
if(NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "not a directory: ${SOURCE_DIR}")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/ByteLiteral.cmake")

# Definitions are collected in a global property because the tree walk is
# recursive and every record has to be defined before the one that points to it.
set_property(GLOBAL PROPERTY embed_definitions "")
set_property(GLOBAL PROPERTY embed_next_id 0)

function(take_next_id out_var)
  get_property(id GLOBAL PROPERTY embed_next_id)
  math(EXPR next "${id} + 1")
  set_property(GLOBAL PROPERTY embed_next_id ${next})
  set(${out_var} ${id} PARENT_SCOPE)
endfunction()

function(append_definition text)
  set_property(GLOBAL APPEND_STRING PROPERTY embed_definitions "${text}")
endfunction()

# A C++ string literal holding `text`, for paths.
function(quote_text text out_var)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out_var} "\"${text}\"" PARENT_SCOPE)
endfunction()

function(embed_file relative_path out_symbol)
  take_next_id(id)
  set(symbol "file_${id}")

  vellumo_byte_literal("${SOURCE_DIR}/${relative_path}" literal byte_count)

  quote_text("${relative_path}" path_literal)
  string(CONCAT definition
    "constexpr EmbeddedFile ${symbol}{\n"
    "    ${path_literal},\n"
    "    std::string_view{\n"
    "        ${literal},\n"
    "        ${byte_count}}};\n\n")
  append_definition("${definition}")
  set(${out_symbol} ${symbol} PARENT_SCOPE)
endfunction()

function(embed_directory relative_path out_symbol)
  take_next_id(id)
  set(symbol "dir_${id}")

  if(relative_path STREQUAL "")
    set(absolute_path "${SOURCE_DIR}")
    set(child_prefix "")
  else()
    set(absolute_path "${SOURCE_DIR}/${relative_path}")
    set(child_prefix "${relative_path}/")
  endif()

  # All names share the directory's prefix, so sorting names sorts paths.
  file(GLOB names LIST_DIRECTORIES true RELATIVE "${absolute_path}" "${absolute_path}/*")
  list(FILTER names EXCLUDE REGEX "^\\.")
  list(SORT names COMPARE STRING)

  set(entry_lines "")
  foreach(name IN LISTS names)
    set(child "${child_prefix}${name}")
    if(IS_DIRECTORY "${SOURCE_DIR}/${child}")
      embed_directory("${child}" child_symbol)
      string(APPEND entry_lines "    {.dir = &${child_symbol}},\n")
    else()
      embed_file("${child}" child_symbol)
      string(APPEND entry_lines "    {.file = &${child_symbol}},\n")
    endif()
  endforeach()

  quote_text("${relative_path}" path_literal)
  if(entry_lines STREQUAL "")
    append_definition("constexpr EmbeddedDir ${symbol}{${path_literal}, {}};\n\n")
  else()
    string(CONCAT definition
      "constexpr EmbeddedEntry ${symbol}_entries[] = {\n"
      "${entry_lines}"
      "};\n"
      "constexpr EmbeddedDir ${symbol}{${path_literal}, ${symbol}_entries};\n\n")
    append_definition("${definition}")
  endif()
  set(${out_symbol} ${symbol} PARENT_SCOPE)
endfunction()

embed_directory("" root_symbol)
get_property(definitions GLOBAL PROPERTY embed_definitions)

string(CONCAT source
  "// Generated at build time by cmake/EmbedDirectoryGenerate.cmake. Do not edit.\n"
  "#include \"embedded_sample.hpp\"\n"
  "\n"
  "namespace vellumo::cli {\n"
  "namespace {\n"
  "\n"
  "${definitions}"
  "}  // namespace\n"
  "\n"
  "const EmbeddedDir& ${FUNCTION_NAME}() { return ${root_symbol}; }\n"
  "\n"
  "}  // namespace vellumo::cli\n")

file(WRITE "${OUTPUT_CPP}.tmp" "${source}")
file(COPY_FILE "${OUTPUT_CPP}.tmp" "${OUTPUT_CPP}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT_CPP}.tmp")
