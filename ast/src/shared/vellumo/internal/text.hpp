#pragma once

// Text helpers shared by every stage. All text is UTF-8. Internal to the
// project's libraries and programs; not installed.

#include <cstddef>
#include <string>
#include <string_view>

namespace vellumo::text {

// True when `bytes` is well-formed UTF-8 (no overlongs, surrogates or values above U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// Length of the well-formed UTF-8 sequence of two to four bytes that starts at
// `pos` of `bytes` (whose byte there is 0x80 or above), or 0 when it is not one.
std::size_t valid_multibyte_length(std::string_view bytes, std::size_t pos);

// Where the first byte of 0x80 or above at or after `pos` is, or the size of `bytes`.
std::size_t skip_ascii(std::string_view bytes, std::size_t pos);

// Length in bytes of the UTF-8 sequence that begins with `lead`, as its high
// bits announce: 1 for ASCII, 2, 3 or 4 for a lead byte (0xC0 to 0xFF), and 0
// for a continuation byte (0x80 to 0xBF), which begins none. Whether the
// sequence is well-formed is not looked at.
constexpr std::size_t utf8_sequence_length(unsigned char lead) {
    return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
}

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

// ASCII-only case mapping: "A" to "Z" become "a" to "z", every other byte is kept.
constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string ascii_lower(std::string_view text);
bool ascii_iequals(std::string_view a, std::string_view b);

// `text` without every trailing "." and nothing else trimmed: a section
// number as section numbers are compared ("2.1." and "2.1" are one section).
std::string_view without_trailing_dots(std::string_view text);

}  // namespace vellumo::text
