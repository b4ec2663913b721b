#pragma once

// Line and column of a byte offset in a text, as editors count them.

#include <cstddef>
#include <string_view>

#include "vellumo/check.hpp"

namespace vellumo::check {

// Keeps no table of line starts, which for a long source would be as large as
// a tree: it counts the line feeds from the offset asked for before, and the
// lints ask in text order. Not for use from two threads at once.
class LineIndex {
public:
    explicit LineIndex(std::string_view text) : text_(text) {}

    // The 1-based line and character column of `offset` (at most the text's size).
    [[nodiscard]] Position at(std::size_t offset) const;

    // The position of `part`, which must be a view into the indexed text, or
    // line 0 when it is not.
    [[nodiscard]] Position of(std::string_view part) const;

private:
    std::string_view text_;
    mutable std::size_t last_offset_ = 0;  // the offset asked for before
    mutable std::size_t last_line_ = 1;    // its line
};

// The number of characters (UTF-8 code points) in `text`.
[[nodiscard]] std::size_t character_count(std::string_view text);

}  // namespace vellumo::check
