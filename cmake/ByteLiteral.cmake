# vellumo_byte_literal(<file> <out-literal> <out-count>)
#
# Sets <out-literal> to a C++ string literal holding the bytes of <file>, as
# hex escapes in lines of 32 bytes, and <out-count> to their number. Any
# content survives unchanged, NUL bytes included, so the literal is used with
# its explicit length. For the generators run in script mode (cmake -P).

function(vellumo_byte_literal file out_literal out_count)
  set(bytes_per_line 32)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR byte_count "${hex_length} / 2")

  # Split into lines first (each a whole number of bytes), then turn every
  # hex pair into an escape. A "\x" escape always ends at the next backslash
  # or quote, so no escape can swallow a following character.
  math(EXPR hex_per_line "${bytes_per_line} * 2")
  string(REPEAT "." ${hex_per_line} line_pattern)
  string(REGEX REPLACE "(${line_pattern})" "\\1\"\n        \"" literal "${hex}")
  string(REGEX REPLACE "\"\n        \"$" "" literal "${literal}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" literal "${literal}")
  set(${out_literal} "\"${literal}\"" PARENT_SCOPE)
  set(${out_count} ${byte_count} PARENT_SCOPE)
endfunction()
