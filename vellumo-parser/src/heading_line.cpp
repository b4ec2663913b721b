#include "heading_line.hpp"

#include "patterns.hpp"
#include "vellumo/text.hpp"

namespace vellumo::parser {

Result<bool> is_heading_line(const SourceLines& lines, std::size_t index, std::size_t body_start,
                             const Pattern& heading) {
    // The neighbour tests are cheaper than the pattern, so they run first.
    const bool blank_below = index + 1 < lines.size() && text::is_blank(lines[index + 1]);
    if (!blank_below) return false;
    const bool opens = index == 0 || index == body_start || text::is_blank(lines[index - 1]);
    if (!opens) return false;
    auto match = match_on_line(heading, lines[index], index);
    if (!match) return fail(std::move(match).error());
    return match->has_value();
}

}  // namespace vellumo::parser
