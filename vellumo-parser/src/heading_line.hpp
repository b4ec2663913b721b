#pragma once

// The heading-line rule: which lines start a section.

#include <cstddef>

#include "pattern.hpp"
#include "source_lines.hpp"
#include "vellumo/error.hpp"

namespace vellumo::parser {

// True when line `index` matches the heading pattern, a blank line follows it,
// and it is the first line, the body start, or below a blank line. A line that
// only looks like a heading is ordinary content.
Result<bool> is_heading_line(const SourceLines& lines, std::size_t index, std::size_t body_start,
                             const Pattern& heading);

}  // namespace vellumo::parser
