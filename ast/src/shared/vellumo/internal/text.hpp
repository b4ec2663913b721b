#pragma once

// Text helpers shared by every stage. All text is UTF-8. Internal to the
// project's libraries and programs; not installed.

#include <cstddef>
#include <string>
#include <string_view>

namespace vellumo::text {

// True when `bytes` is well-formed UTF-8 (no overlongs, surrogates or values above U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// Decodes the code point at `pos` of valid UTF-8 and advances `pos` past it.
char32_t decode_utf8(std::string_view text, std::size_t& pos);

// Appends the UTF-8 form of `cp`.
void append_utf8(std::string& out, char32_t cp);

// Number of code points in valid UTF-8.
std::size_t count_code_points(std::string_view text);

// The Unicode White_Space property.
bool is_unicode_whitespace(char32_t cp);

// Trims characters with the Unicode White_Space property from both ends.
std::string_view trim(std::string_view text);
std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);

// True when the text is empty after trimming white space.
inline bool is_blank(std::string_view text) { return trim(text).empty(); }

// ASCII-only case mapping.
std::string ascii_lower(std::string_view text);
bool ascii_iequals(std::string_view a, std::string_view b);

}  // namespace vellumo::text
