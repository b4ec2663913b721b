#pragma once

// Byte-level character tests for the renderer's text layer. Every character
// that the link and slug rules single out is ASCII, so the scanners walk bytes
// and only decode a character when it may be non-ASCII white space.

#include <cstddef>
#include <string_view>

#include "vellumo/text.hpp"

namespace vellumo::render::text_chars {

inline bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_ascii_alnum(char c) { return is_ascii_letter(c) || is_ascii_digit(c); }
inline bool is_ascii_lower(char c) { return c >= 'a' && c <= 'z'; }

// Length in bytes of the white-space character at `pos`, or 0 when the
// character there is not white space. A malformed or truncated sequence is
// never white space, so stray bytes cannot be mistaken for it.
inline std::size_t whitespace_length_at(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) return vellumo::text::is_unicode_whitespace(lead) ? 1 : 0;
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || pos + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[pos + k]) & 0xC0) != 0x80) return 0;
    std::size_t next = pos;
    return vellumo::text::is_unicode_whitespace(vellumo::text::decode_utf8(text, next)) ? length : 0;
}

}  // namespace vellumo::render::text_chars
