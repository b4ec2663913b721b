#include "text_positions.hpp"

#include <algorithm>
#include <functional>

namespace vellumo::check {

LineIndex::LineIndex(std::string_view text) : text_(text) {
    line_starts_.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') line_starts_.push_back(i + 1);
}

Position LineIndex::at(std::size_t offset) const {
    offset = std::min(offset, text_.size());
    const auto next = std::upper_bound(line_starts_.begin(), line_starts_.end(), offset);
    const std::size_t line = static_cast<std::size_t>(next - line_starts_.begin());
    const std::size_t start = line_starts_[line - 1];
    return {line, character_count(text_.substr(start, offset - start)) + 1};
}

Position LineIndex::of(std::string_view part) const {
    const std::less<const char*> before;
    if (part.data() == nullptr || before(part.data(), text_.data()) || before(text_.data() + text_.size(), part.data()))
        return {};
    return at(static_cast<std::size_t>(part.data() - text_.data()));
}

std::size_t character_count(std::string_view text) {
    // Every byte but a continuation byte (10xxxxxx) starts a character.
    return static_cast<std::size_t>(
        std::ranges::count_if(text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace vellumo::check
