#include "body_boundary.hpp"

#include "heading_line.hpp"

namespace vellumo::parser {

Result<BodyBoundary> find_body_boundary(const SourceLines& lines, const Pattern& heading) {
    // Before the body start is known, the heading-line rule with a body start of
    // 0 asks exactly for this: line 0 matching above a blank line, or a later
    // line matching with blank lines on both sides.
    constexpr std::size_t no_body_start_yet = 0;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        auto is_heading = is_heading_line(lines, index, no_body_start_yet, heading);
        if (!is_heading) return fail(std::move(is_heading).error());
        if (*is_heading) return BodyBoundary{index, index};
    }
    return BodyBoundary{lines.size(), 0};
}

}  // namespace vellumo::parser
