#include "text_lines.hpp"

#include <algorithm>

namespace vellumo::cli::lsp {

namespace {

// The byte length of the UTF-8 character that starts with `lead`, 1 for a
// byte that starts none.
std::size_t sequence_length(unsigned char lead) {
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return lead < 0xF8 ? 4 : 1;
}

// Walks `text` one character at a time: gives the byte length and the UTF-16
// units of each, cut short where the text ends inside a character.
template <typename Visit>
void for_each_character(std::string_view text, Visit visit) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = std::min(sequence_length(static_cast<unsigned char>(text[at])), text.size() - at);
        if (!visit(at, length, length == 4 ? std::size_t{2} : std::size_t{1})) return;
        at += length;
    }
}

}  // namespace

std::size_t utf16_length(std::string_view text) {
    std::size_t units = 0;
    for_each_character(text, [&](std::size_t, std::size_t, std::size_t width) {
        units += width;
        return true;
    });
    return units;
}

TextLines::TextLines(std::string_view text) : text_(text) {
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\n' && text[at] != '\r') continue;
        starts_.push_back(start);
        ends_.push_back(at);
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
        start = at + 1;
    }
    starts_.push_back(start);
    ends_.push_back(text.size());
}

std::string_view TextLines::line(std::size_t line) const {
    if (line >= starts_.size()) return {};
    return text_.substr(starts_[line], ends_[line] - starts_[line]);
}

std::size_t TextLines::offset_of(TextPosition position) const {
    if (position.line >= starts_.size()) return text_.size();
    const std::string_view text = line(position.line);
    std::size_t offset = text.size();
    std::size_t units = 0;
    for_each_character(text, [&](std::size_t at, std::size_t, std::size_t width) {
        if (units + width > position.character) {
            offset = at;
            return false;
        }
        units += width;
        return true;
    });
    return starts_[position.line] + offset;
}

TextPosition TextLines::position_of(std::size_t offset) const {
    offset = std::min(offset, text_.size());
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    const std::size_t line = static_cast<std::size_t>(after - starts_.begin()) - 1;
    const std::size_t within = std::min(offset, ends_[line]) - starts_[line];
    return {line, utf16_length(text_.substr(starts_[line], within))};
}

TextPosition TextLines::from_place(check::Position place) const {
    if (place.line == 0) return {};
    const std::size_t line = std::min(place.line - 1, starts_.size() - 1);
    const std::string_view text = this->line(line);
    std::size_t characters = 0;
    std::size_t units = 0;
    for_each_character(text, [&](std::size_t, std::size_t, std::size_t width) {
        if (characters + 1 >= std::max<std::size_t>(place.column, 1)) return false;
        ++characters;
        units += width;
        return true;
    });
    return {line, units};
}

TextRange TextLines::line_range(std::size_t line) const {
    if (line >= starts_.size()) return {position_of(text_.size()), position_of(text_.size())};
    return {{line, 0}, {line, utf16_length(this->line(line))}};
}

}  // namespace vellumo::cli::lsp
