# Writes the sorted, distinct last labels of the public suffix list's rules as
# a C++ table (see PublicSuffix.cmake).
#
#   cmake -DLIST_FILE=<public_suffix_list.dat> -DOUTPUT_CPP=<file> -P PublicSuffixGenerate.cmake
#
# A rule is the first word of a line that is neither empty nor a "//" comment;
# "!" (an exception) and "*." (a wildcard) in front do not change its last
# label. Labels are kept as the list writes them (IDN labels in UTF-8, lower
# case). The output is rewritten only when its text changes.

cmake_minimum_required(VERSION 3.25)

foreach(required LIST_FILE OUTPUT_CPP)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "PublicSuffixGenerate.cmake needs -D${required}=...")
  endif()
endforeach()

# Rule lines only: they hold neither ";" nor brackets, which CMake lists mind.
file(STRINGS "${LIST_FILE}" rules ENCODING UTF-8 REGEX "^[^/ \t]")

set(labels "")
foreach(rule IN LISTS rules)
  string(REGEX REPLACE "[ \t].*$" "" rule "${rule}")
  string(REGEX REPLACE "^.*\\." "" label "${rule}")
  string(REGEX REPLACE "^[!*]+" "" label "${label}")
  string(TOLOWER "${label}" label)
  if(NOT label STREQUAL "")
    list(APPEND labels "${label}")
  endif()
endforeach()
list(REMOVE_DUPLICATES labels)
list(SORT labels COMPARE STRING)
list(LENGTH labels count)
if(count LESS 100)
  message(FATAL_ERROR "${LIST_FILE} gives only ${count} top-level domains: not a public suffix list")
endif()

set(entries "")
foreach(label IN LISTS labels)
  string(APPEND entries "    \"${label}\",\n")
endforeach()

string(CONCAT source
  "// Generated at build time by cmake/PublicSuffixGenerate.cmake from\n"
  "// ${LIST_FILE}. Do not edit.\n"
  "#include \"public_suffix.hpp\"\n"
  "\n"
  "namespace vellumo::render {\n"
  "\n"
  "namespace {\n"
  "\n"
  "constexpr std::string_view labels[${count}] = {\n"
  "${entries}"
  "};\n"
  "\n"
  "}  // namespace\n"
  "\n"
  "std::span<const std::string_view> known_top_level_domains() { return labels; }\n"
  "\n"
  "}  // namespace vellumo::render\n")

file(WRITE "${OUTPUT_CPP}.tmp" "${source}")
file(COPY_FILE "${OUTPUT_CPP}.tmp" "${OUTPUT_CPP}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT_CPP}.tmp")
