/*
 * Gives a node's JSON type tag and prints a SharedText as its characters.
 */
#include "vellumo/ast/document.hpp"

#include <ostream>

namespace vellumo::ast {

const char* node_type_tag(const Node& node) {
    // Same order as Node's variant, so index() picks the tag; the static_assert stops the build on
    // a count mismatch.
    static constexpr const char* tags[] = {"section", "paragraph", "bullet_list", "ordered_list", "list_item",
                                           "cover",   "figure",    "code_block",  "table",        "admonition"};
    static_assert(std::size(tags) == Node::kind_count);
    return tags[node.index()];
}

std::ostream& operator<<(std::ostream& out, const SharedText& text) { return out << text.view(); }

}  // namespace vellumo::ast
