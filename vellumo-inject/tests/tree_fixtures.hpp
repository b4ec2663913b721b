/*
 * Inline factories for small document trees used by the injector tests. Each block gets the id it
 * is given, so a test can compare a list of children through ids() instead of inspecting nodes.
 * section builds its id as "sec-" plus its number and fills in a fixed title and level. document
 * wraps sections under a fixed title and cover.
 */
#pragma once

// Small document trees for the injector's tests.

#include <string>
#include <variant>
#include <vector>

#include "vellumo/ast/document.hpp"

namespace vellumo::inject::testing {

inline ast::Node paragraph(std::string id, std::string text = "text") {
    return ast::Paragraph{.text = std::move(text), .node_id = std::move(id)};
}
inline ast::Node bullet_list(std::string id) { return ast::BulletList{.items = {}, .node_id = std::move(id)}; }
inline ast::Node ordered_list(std::string id) { return ast::OrderedList{.items = {}, .node_id = std::move(id)}; }
inline ast::Node admonition(std::string id, std::string level) {
    return ast::AdmonitionNode{.level = std::move(level), .children = {}, .render_hints = {}, .node_id = std::move(id)};
}
inline ast::Node figure(std::string id) {
    return ast::FigureNode{.src = "a.png", .alt = {}, .caption = {}, .width = {}, .render_hints = {}, .node_id = std::move(id)};
}

inline ast::SectionNode section(std::string number, std::vector<ast::Node> children = {}) {
    ast::SectionNode node;
    // The id is built before number is moved into the node, since the moved-from parameter may no
    // longer hold the number.
    node.node_id = "sec-" + number;
    node.number = std::move(number);
    node.title = "Title";
    node.level = 1;
    node.children = std::move(children);
    return node;
}

inline ast::Document document(std::vector<ast::SectionNode> sections) {
    ast::Document doc;
    doc.title = "Doc";
    doc.cover = ast::CoverInfo{.type = "cover", .title = "Doc", .subtitle = "", .description = "", .metadata = {}};
    for (auto& s : sections) doc.children.emplace_back(std::move(s));
    return doc;
}

inline std::string node_id(const ast::Node& node) {
    // The generic lambda compiles only if every payload type of ast::Node has a node_id member.
    return node.visit([](const auto& payload) { return payload.node_id; });
}

// The node ids of a list of nodes, for compact comparisons.
inline std::vector<std::string> ids(const std::vector<ast::Node>& nodes) {
    std::vector<std::string> out;
    for (const auto& node : nodes) out.push_back(node_id(node));
    return out;
}

inline const ast::SectionNode& section_at(const ast::Document& doc, std::size_t index) {
    // The child at index is read as a section, so it must be one.
    return doc.children.at(index).as<ast::SectionNode>();
}

}  // namespace vellumo::inject::testing
