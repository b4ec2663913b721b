#pragma once

// Lines of an editor's text and the protocol's positions in them: a line
// number and a character offset counted in UTF-16 code units, both from 0.
// Lines end at "\n", "\r\n" or "\r", as the protocol counts them.

#include <cstddef>
#include <string_view>
#include <vector>

#include "vellumo/check.hpp"

namespace vellumo::cli::lsp {

struct TextPosition {
    std::size_t line = 0;
    std::size_t character = 0;  // UTF-16 code units
    friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

struct TextRange {
    TextPosition start;
    TextPosition end;
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

class TextLines {
public:
    explicit TextLines(std::string_view text);

    [[nodiscard]] std::size_t line_count() const { return starts_.size(); }
    // Line `line` without its line break; empty past the end.
    [[nodiscard]] std::string_view line(std::size_t line) const;
    // The byte offset of a position; a character past its line's end is the
    // line's end, a line past the text's end is the text's end, and a
    // position inside a surrogate pair is the start of its character.
    [[nodiscard]] std::size_t offset_of(TextPosition position) const;
    [[nodiscard]] TextPosition position_of(std::size_t offset) const;
    // A diagnostic's place (1-based line, column in characters; line 0 the
    // whole file) as a position: the whole file is its start.
    [[nodiscard]] TextPosition from_place(check::Position place) const;
    // The range of line `line` (0-based), its line break excluded.
    [[nodiscard]] TextRange line_range(std::size_t line) const;

private:
    std::string_view text_;
    std::vector<std::size_t> starts_;  // byte offset of each line's start
    std::vector<std::size_t> ends_;    // byte offset of each line's end, before its break
};

// The UTF-16 length of UTF-8 text; a byte that starts no valid character counts as one unit.
[[nodiscard]] std::size_t utf16_length(std::string_view text);

}  // namespace vellumo::cli::lsp
