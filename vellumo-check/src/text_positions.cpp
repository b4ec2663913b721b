/*
 * Turns byte offsets in a text into 1-based line and code-point column positions. LineIndex keeps
 * only the last offset asked for and that offset's line. Each query counts the line feeds between
 * the old offset and the new one, forward or backward, so queries in text order cost about one
 * pass over the text. `of` turns a view into the text into its offset and then asks `at`.
 */
#include "text_positions.hpp"

#include <algorithm>
#include <functional>

namespace vellumo::check {

namespace {

std::size_t line_feeds(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t feed = text.find('\n'); feed != std::string_view::npos; feed = text.find('\n', feed + 1)) ++count;
    return count;
}

}  // namespace

Position LineIndex::at(std::size_t offset) const {
    // Clamping lets the text's size itself be asked for, giving the position just past the last
    // byte.
    offset = std::min(offset, text_.size());
    // The line feeds between the two offsets move the cached line up or down, and the feed at the
    // lower offset is included in the count.
    if (offset >= last_offset_)
        last_line_ += line_feeds(text_.substr(last_offset_, offset - last_offset_));
    else
        last_line_ -= line_feeds(text_.substr(offset, last_offset_ - offset));
    last_offset_ = offset;
    const std::size_t feed = offset == 0 ? std::string_view::npos : text_.rfind('\n', offset - 1);
    const std::size_t start = feed == std::string_view::npos ? 0 : feed + 1;
    // The column counts characters, so for that "ab\ncd" example it is 1 + 1 = 2, and a multi-byte
    // character before the offset adds only 1.
    return {last_line_, character_count(text_.substr(start, offset - start)) + 1};
}

Position LineIndex::of(std::string_view part) const {
    // std::less gives a total order even on pointers into different buffers, where a built-in < on
    // them is unspecified.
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
