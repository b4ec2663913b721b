#include "reader_escapes.hpp"

#include "vellumo/internal/text.hpp"

namespace vellumo::inject::yaml {
namespace {

// Length of the UTF-8 sequence that starts at `pos`, or 0 when none does.
std::size_t sequence_length_at(std::string_view text, std::size_t pos) {
    const std::size_t length = text::utf8_sequence_length(static_cast<unsigned char>(text[pos]));
    if (length == 0 || pos + length > text.size()) return 0;
    return text::is_valid_utf8(text.substr(pos, length)) ? length : 0;
}

}  // namespace

std::optional<std::string> repair_reader_escapes(std::string_view reader_text) {
    if (text::is_valid_utf8(reader_text)) return std::nullopt;
    std::string out;
    out.reserve(reader_text.size() + 8);
    for (std::size_t pos = 0; pos < reader_text.size();) {
        const std::size_t length = sequence_length_at(reader_text, pos);
        if (length > 0) {
            out.append(reader_text, pos, length);
            pos += length;
            continue;
        }
        const auto byte = static_cast<unsigned char>(reader_text[pos]);
        // 0x85 and 0xA0 are U+0085 and U+00A0; any other stray byte becomes U+FFFD.
        text::append_utf8(out, byte == 0x85 || byte == 0xA0 ? char32_t{byte} : char32_t{0xFFFD});
        ++pos;
    }
    return out;
}

}  // namespace vellumo::inject::yaml
