#include "find_section.hpp"

#include <utility>

#include "section_numbers.hpp"

namespace vellumo::inject {
const ast::SectionNode* find_section(const std::vector<ast::Node>& nodes, std::string_view number) {
    const std::string_view wanted = without_trailing_dots(number);
    // An explicit stack of (list, next index) keeps deep trees off the call stack.
    std::vector<std::pair<const std::vector<ast::Node>*, std::size_t>> stack{{&nodes, 0}};
    while (!stack.empty()) {
        auto& [list, next] = stack.back();
        if (next == list->size()) {
            stack.pop_back();
            continue;
        }
        const ast::Node& node = (*list)[next++];
        const auto* section = node.get_if<ast::SectionNode>();
        if (!section) continue;
        if (without_trailing_dots(section->number) == wanted) return section;
        if (!section->children.empty()) stack.emplace_back(&section->children, 0);
    }
    return nullptr;
}

ast::SectionNode* find_section(std::vector<ast::Node>& nodes, std::string_view number) {
    return const_cast<ast::SectionNode*>(find_section(std::as_const(nodes), number));
}

}  // namespace vellumo::inject
