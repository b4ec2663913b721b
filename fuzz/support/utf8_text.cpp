/*
 * Produces valid UTF-8 from fuzz bytes, one code point per choice byte, favouring the characters
 * that writers and escapers treat specially.
 */
#include "utf8_text.hpp"

#include "vellumo/internal/text.hpp"

namespace vellumo::fuzz {

namespace {

constexpr char32_t notable[] = {
    0x00, 0x08, 0x09,  0x0A,  0x0B,   0x0C,   0x0D,   0x1F,   '"',    '\\',   '/',    0x7F,    0x80,    0x85,
    0xA0, 0xE9, 0x7FF, 0x800, 0x2028, 0x2029, 0xD7FF, 0xE000, 0xFEFF, 0xFFFD, 0xFFFF, 0x10000, 0x1F600, 0x10FFFF,
};

char32_t read_code_point(ByteReader& reader) {
    const std::uint8_t choice = reader.byte();
    if (choice < 0x80) return choice;
    // Choice bytes 0x80 to 0xBF pick an entry from the table by remainder.
    if (choice < 0xC0) return notable[choice % std::size(notable)];
    // Any scalar value: three more bytes, folded below U+110000, surrogates moved up.
    char32_t cp = (char32_t{reader.byte()} << 16 | char32_t{reader.byte()} << 8 | reader.byte()) % 0x110000;
    // Surrogates cannot be encoded as UTF-8; shifting them by 0x800 maps D800 to DFFF onto E000 to
    // E7FF, so 0xD800 becomes 0xE000.
    if (cp >= 0xD800 && cp <= 0xDFFF) cp += 0x800;
    return cp;
}

}  // namespace

std::string read_utf8_text(ByteReader& reader, std::size_t max_chars) {
    const std::size_t count = reader.below(max_chars + 1);
    std::string text;
    for (std::size_t i = 0; i < count && !reader.empty(); ++i) text::append_utf8(text, read_code_point(reader));
    return text;
}

}  // namespace vellumo::fuzz
