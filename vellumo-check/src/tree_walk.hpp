#pragma once

// Visits every node of a tree, depth first in document order.

#include "vellumo/ast/document.hpp"

namespace vellumo::check {

template <typename Visit>
void for_each_node(const ast::NodeList& nodes, const Visit& visit) {
    for (const ast::Node& node : nodes) {
        visit(node);
        if (const auto* section = node.get_if<ast::SectionNode>()) for_each_node(section->children, visit);
        if (const auto* admonition = node.get_if<ast::AdmonitionNode>()) for_each_node(admonition->children, visit);
    }
}

template <typename Visit>
void for_each_node(const ast::Document& document, const Visit& visit) {
    for_each_node(document.children, visit);
}

}  // namespace vellumo::check
