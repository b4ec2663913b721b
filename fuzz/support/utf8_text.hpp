#pragma once

#include <cstddef>
#include <string>

#include "byte_reader.hpp"

namespace vellumo::fuzz {

// Valid UTF-8 of up to `max_chars` code points. Favours the characters that
// writers and escapers treat specially: controls, quotes, backslash, DEL,
// non-ASCII white space, and sequences of every length up to U+10FFFF.
std::string read_utf8_text(ByteReader& reader, std::size_t max_chars);

}  // namespace vellumo::fuzz
