#include "vellumo/inject/block_range.hpp"

#include <array>
#include <iterator>
#include <utility>

#include "vellumo/inject/admonition_types.hpp"
#include "vellumo/inject/node_id.hpp"
#include "vellumo/inject/render_hints.hpp"
#include "warnings.hpp"

namespace vellumo::inject {

std::optional<BlockRange> select_block_range(const TargetSpec& target) {
    using Position = std::optional<std::uint64_t> TargetSpec::*;
    constexpr std::array<std::pair<Position, Position>, 4> pairs{{
        {&TargetSpec::start_block, &TargetSpec::end_block},
        {&TargetSpec::from_block, &TargetSpec::to_block},
        {&TargetSpec::start_node, &TargetSpec::end_node},
        {&TargetSpec::from_node, &TargetSpec::to_node},
    }};
    for (const auto& [first, last] : pairs)
        if ((target.*first) && (target.*last)) return BlockRange{*(target.*first), *(target.*last)};
    return std::nullopt;
}

Result<void> wrap_block_range(ast::SectionNode& section, const InjectionSpec& entry, std::size_t position,
                              BlockRange range, bool strict, std::ostream& warnings) {
    const std::size_t count = section.children.size();
    if (count == 0)
        return strict_error_or_warning(strict, warnings, "section " + section.number + " has no child blocks");
    if (range.first > range.last) return fail("invalid admonition block range: start_block > end_block");
    if (range.last >= count)
        return strict_error_or_warning(strict, warnings,
                                       "admonition block range [" + std::to_string(range.first) + "..=" +
                                           std::to_string(range.last) + "] exceeds section '" + section.number +
                                           "' child count " + std::to_string(count));

    const auto begin = section.children.begin() + static_cast<std::ptrdiff_t>(range.first);
    const auto end = section.children.begin() + static_cast<std::ptrdiff_t>(range.last) + 1;
    ast::AdmonitionNode admonition{
        .level = entry.level ? *entry.level : default_admonition_level(entry.type),
        .children = std::vector<ast::Node>(std::make_move_iterator(begin), std::make_move_iterator(end)),
        .render_hints = build_render_hints(entry.render_hints, "title", entry.title),
        .node_id = injection_node_id(entry, position),
    };
    // The wrapped blocks' slot shrinks to one and takes the admonition.
    *begin = ast::Node(std::move(admonition));
    section.children.erase(begin + 1, end);
    return {};
}

}  // namespace vellumo::inject
