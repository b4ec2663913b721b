/*
 * Builds tree nodes and documents for tests, filling every field a test does not care about with a
 * fixed default, and reads node ids back out of built trees. The section builders chain from short
 * to full. The shortest sets the title "Title" and level 1. The middle one derives the id "sec-"
 * plus the number. section_with_id sets every field itself. The paragraph, list, admonition and
 * figure builders each wrap one payload in a node.
 */
#include "vellumo/test_support/trees.hpp"

#include <utility>

namespace vellumo::test_support {

ast::SectionNode section(std::string number, ast::NodeList children) {
    return section(std::move(number), "Title", 1, std::move(children));
}

ast::SectionNode section(std::string number, std::string title, std::uint8_t level, ast::NodeList children) {
    // The id is built before number is moved into the call below; for number "1.2" the id is
    // "sec-1.2".
    std::string node_id = "sec-" + number;
    return section_with_id(std::move(number), std::move(title), level, std::move(node_id), std::move(children));
}

ast::SectionNode section_with_id(std::string number, std::string title, std::uint8_t level, std::string node_id,
                                 ast::NodeList children) {
    ast::SectionNode node;
    node.number = std::move(number);
    node.title = std::move(title);
    node.level = level;
    node.node_id = std::move(node_id);
    node.children = std::move(children);
    return node;
}

ast::Node paragraph(std::string node_id, std::string text) {
    return ast::Paragraph{.text = std::move(text), .node_id = std::move(node_id)};
}

ast::ListItemNode list_item(std::string text, ast::ItemList children, std::string node_id) {
    return ast::ListItemNode{.text = std::move(text), .children = std::move(children), .node_id = std::move(node_id)};
}

ast::Node bullet_list(std::string node_id, ast::ItemList items) {
    return ast::BulletList{.items = std::move(items), .node_id = std::move(node_id)};
}

ast::Node ordered_list(std::string node_id, ast::ItemList items) {
    return ast::OrderedList{.items = std::move(items), .node_id = std::move(node_id)};
}

ast::Node admonition(std::string node_id, std::string level) {
    return ast::AdmonitionNode{.level = std::move(level),
                               .children = {},
                               .render_hints = {},
                               .node_id = std::move(node_id)};
}

ast::Node figure(std::string node_id) {
    // Every figure built here has the source "a.png" and no alt, caption or width, so figures
    // differ only by id.
    return ast::FigureNode{.src = "a.png",
                           .alt = {},
                           .caption = {},
                           .width = {},
                           .render_hints = {},
                           .node_id = std::move(node_id)};
}

ast::Document document(ast::NodeList children) {
    ast::Document document;
    document.title = "Doc";
    // The cover repeats the title "Doc" with an empty subtitle and description, so every document
    // built here has a cover.
    document.cover = ast::CoverInfo{.type = "cover", .title = "Doc", .subtitle = "", .description = "", .metadata = {}};
    document.children = std::move(children);
    return document;
}

std::string node_id(const ast::Node& node) {
    // The generic lambda reads node_id from whichever payload the node holds, so every payload
    // type must have that member.
    return node.visit([](const auto& payload) { return payload.node_id; });
}

std::vector<std::string> ids(const ast::NodeList& nodes) {
    std::vector<std::string> out;
    out.reserve(nodes.size());
    for (const auto& node : nodes) out.push_back(node_id(node));
    return out;
}

const ast::SectionNode& section_at(const ast::Document& document, std::size_t index) {
    // at() throws std::out_of_range for an index past the children, and the child found there is
    // read as a SectionNode.
    return document.children.at(index).as<ast::SectionNode>();
}

}  // namespace vellumo::test_support
