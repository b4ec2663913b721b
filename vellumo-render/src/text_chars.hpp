#pragma once

// Byte-level character tests for the renderer's text layer. Every character
// that the link and slug rules single out is ASCII, so the scanners walk bytes
// and only decode a character when it may be non-ASCII white space.

#include <array>
#include <cstddef>
#include <string_view>

#include "vellumo/internal/text.hpp"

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
    const std::size_t length = vellumo::text::utf8_sequence_length(lead);
    if (length == 0 || pos + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[pos + k]) & 0xC0) != 0x80) return 0;
    std::size_t next = pos;
    return vellumo::text::is_unicode_whitespace(vellumo::text::decode_utf8(text, next)) ? length : 0;
}

// What the running-text scanner needs to know about a byte, as bit flags, so
// that ordinary text costs one table look-up per byte.
enum ByteClass : unsigned char {
    // May begin a token stop: the ASCII stops and white space, and the lead
    // bytes of the non-ASCII white-space characters (U+0085 and U+00A0 begin
    // with C2, U+1680 with E1, U+2000 to U+205F with E2, U+3000 with E3).
    may_stop = 1,
    // "." or ":". A run of token characters without either holds no link: every
    // scheme ends in ":" or "://", and a bare domain needs a dot.
    link_hint = 2,
    // Replaced by escape_html.
    escaped = 4,
    // The line feed, which running text writes as a line break.
    line_feed = 8,
};

inline constexpr std::array<unsigned char, 256> byte_classes = [] {
    std::array<unsigned char, 256> classes{};
    for (const unsigned char c : {'\t', '\n', '\v', '\f', '\r', ' ', '"', '\'', '<', '>'}) classes[c] |= may_stop;
    for (const unsigned char lead : {0xC2, 0xE1, 0xE2, 0xE3}) classes[lead] |= may_stop;
    classes['\n'] |= line_feed;
    for (const unsigned char c : {'.', ':'}) classes[c] |= link_hint;
    for (const unsigned char c : {'&', '<', '>', '"', '\'', '{'}) classes[c] |= escaped;
    return classes;
}();

inline unsigned char byte_class(char c) { return byte_classes[static_cast<unsigned char>(c)]; }

}  // namespace vellumo::render::text_chars
