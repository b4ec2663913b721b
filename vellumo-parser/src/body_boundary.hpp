#pragma once

// Where the front matter ends and the body begins.

#include <cstddef>

#include "pattern.hpp"
#include "source_lines.hpp"
#include "vellumo/error.hpp"

namespace vellumo::parser {

struct BodyBoundary {
    std::size_t front_end = 0;   // the front matter is lines [0, front_end)
    std::size_t body_start = 0;  // the body reader starts here
};

// The first heading-like line with blank lines around it ends the front matter
// and starts the body. A first line that matches the heading pattern above a
// blank line leaves the front matter empty. Without such a line the front
// matter is the whole source and the body reader starts at line 0, where it
// meets content outside any section.
Result<BodyBoundary> find_body_boundary(const SourceLines& lines, const Pattern& heading);

}  // namespace vellumo::parser
