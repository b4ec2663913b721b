#pragma once

// Line and column of a byte offset in a text, as editors count them.

#include <cstddef>
#include <string_view>
#include <vector>

#include "vellumo/check.hpp"

namespace vellumo::check {

class LineIndex {
public:
    explicit LineIndex(std::string_view text);

    // The 1-based line and character column of `offset` (at most the text's size).
    [[nodiscard]] Position at(std::size_t offset) const;

    // The position of `part`, which must be a view into the indexed text, or
    // line 0 when it is not.
    [[nodiscard]] Position of(std::string_view part) const;

private:
    std::string_view text_;
    std::vector<std::size_t> line_starts_;
};

// The number of characters (UTF-8 code points) in `text`.
[[nodiscard]] std::size_t character_count(std::string_view text);

}  // namespace vellumo::check
