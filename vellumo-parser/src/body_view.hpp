#pragma once

// What the section and block readers share: the lines, where the body starts
// (the heading-line rule depends on it) and the compiled patterns.

#include <cstddef>
#include <optional>
#include <string_view>

#include "heading_line.hpp"
#include "patterns.hpp"
#include "source_lines.hpp"

namespace vellumo::parser {

struct BodyView {
    const SourceLines& lines;
    std::size_t start = 0;
    const Patterns& patterns;

    std::size_t size() const { return lines.size(); }
    std::string_view operator[](std::size_t index) const { return lines[index]; }

    Result<bool> is_heading_line(std::size_t index) const {
        return parser::is_heading_line(lines, index, start, patterns.heading);
    }
    Result<std::optional<PatternMatch>> match(const Pattern& pattern, std::size_t index) const {
        return match_on_line(pattern, lines[index], index);
    }
};

}  // namespace vellumo::parser
