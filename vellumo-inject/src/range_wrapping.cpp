#include "range_wrapping.hpp"

#include <algorithm>
#include <utility>

#include "admonition_types.hpp"
#include "node_id.hpp"
#include "render_hints.hpp"
#include "vellumo/internal/messages.hpp"
#include "warnings.hpp"

namespace vellumo::inject {

namespace {

// Wrapped ranges can nest admonitions one level per entry. Every stage walks
// the tree recursively, so the depth is bounded to keep hostile sidecars from
// exhausting the stack (and the AST JSON, indented per level, from growing
// with the square of the depth).
constexpr std::size_t max_nesting_depth = 256;

// The deepest chain of nested blocks below `nodes`, counting at most `limit` + 1.
std::size_t nesting_depth(const ast::NodeList& nodes, std::size_t limit) {
    std::size_t deepest = 0;
    for (const auto& node : nodes) {
        const ast::NodeList* inner = nullptr;
        if (const auto* admonition = node.get_if<ast::AdmonitionNode>()) inner = &admonition->children;
        if (const auto* section = node.get_if<ast::SectionNode>()) inner = &section->children;
        if (!inner) continue;
        deepest = std::max(deepest, 1 + (limit == 0 ? 1 : nesting_depth(*inner, limit - 1)));
        if (deepest > limit) break;
    }
    return deepest;
}

}  // namespace

Result<void> wrap_range(EditedSection section, const InjectionSpec& entry, std::size_t position, BlockRange range,
                        bool strict, const WarningReport& warnings) {
    const std::size_t count = section.children.size();
    const std::string number(section.number);
    if (count == 0)
        return strict_error_or_warning(strict, warnings,
                                       messages::fill(messages::inject::section_without_blocks, number), "section");
    if (range.first > range.last) return fail(ErrorKind::sidecar, messages::inject::reversed_range);
    if (range.last >= count)
        return strict_error_or_warning(strict, warnings,
                                       messages::fill(messages::inject::range_past_end, range.first, range.last, number,
                                                      count),
                                       "target");

    const auto first = static_cast<std::size_t>(range.first);
    ast::NodeList wrapped = section.children.take(first, static_cast<std::size_t>(range.last));
    if (nesting_depth(wrapped, max_nesting_depth) >= max_nesting_depth) {
        for (std::size_t i = 0; i < wrapped.size(); ++i) section.children.insert(first + i, std::move(wrapped[i]));
        return fail(ErrorKind::limit, messages::fill(messages::inject::admonition_too_deep, number, max_nesting_depth));
    }
    ast::AdmonitionNode admonition{
        .level = entry.level ? *entry.level : default_admonition_level(entry.type),
        .children = std::move(wrapped),
        .render_hints = build_render_hints(entry.render_hints, "title", entry.title),
        .node_id = injection_node_id(entry, position),
    };
    section.children.insert(first, std::move(admonition));
    return {};
}

}  // namespace vellumo::inject
