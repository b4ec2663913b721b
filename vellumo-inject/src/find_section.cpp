/*
 * Finds a section by its number in a nested node list. The walk is done once, in the const
 * overload, and the mutable overload is built on it.
 */
#include "find_section.hpp"

#include <utility>

#include "vellumo/internal/text.hpp"

namespace vellumo::inject {
const ast::SectionNode* find_section(const ast::NodeList& nodes, std::string_view number) {
    const std::string_view wanted = text::without_trailing_dots(number);
    // An explicit stack of (list, next index) keeps deep trees off the call stack.
    std::vector<std::pair<const ast::NodeList*, std::size_t>> stack{{&nodes, 0}};
    while (!stack.empty()) {
        // next is advanced before a child list is pushed, because the push can move the stack's
        // storage. The bindings are taken afresh on each pass.
        auto& [list, next] = stack.back();
        if (next == list->size()) {
            stack.pop_back();
            continue;
        }
        const ast::Node& node = (*list)[next++];
        const auto* section = node.get_if<ast::SectionNode>();
        if (!section) continue;
        // A match is returned before its children are searched, so an outer section wins over a
        // nested one with the same number.
        if (text::without_trailing_dots(section->number) == wanted) return section;
        if (!section->children.empty()) stack.emplace_back(&section->children, 0);
    }
    return nullptr;
}

ast::SectionNode* find_section(ast::NodeList& nodes, std::string_view number) {
    // The result points into `nodes`, which the caller holds mutably.
    return const_cast<ast::SectionNode*>(find_section(std::as_const(nodes), number));
}

}  // namespace vellumo::inject
