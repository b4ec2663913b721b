#pragma once

// Small document trees for tests. Every builder fills the fields that tests
// usually do not care about with fixed values, so that a tree reads as the
// part that matters.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vellumo/ast/document.hpp"

namespace vellumo::test_support {

// ---------------------------------------------------------------- sections

// Section `number` with the node id "sec-<number>", the title "Title", level 1.
ast::SectionNode section(std::string number, ast::NodeList children = {});

// Section `number` with the node id "sec-<number>".
ast::SectionNode section(std::string number, std::string title, std::uint8_t level, ast::NodeList children = {});

// A section with every field that the renderer reads given; `node_id` may be
// empty, as in a tree whose sections have no ids.
ast::SectionNode section_with_id(std::string number, std::string title, std::uint8_t level, std::string node_id,
                                 ast::NodeList children = {});

// ---------------------------------------------------------------- blocks

ast::Node paragraph(std::string node_id, std::string text = "text");

// An item with the node id "li" unless given.
ast::ListItemNode list_item(std::string text, ast::ItemList children = {}, std::string node_id = "li");
ast::Node bullet_list(std::string node_id, ast::ItemList items = {});
ast::Node ordered_list(std::string node_id, ast::ItemList items = {});

// An admonition of `level` ("Note", "warning", ...) with no children.
ast::Node admonition(std::string node_id, std::string level);

// A figure of the image "a.png" with no alt text, caption or width.
ast::Node figure(std::string node_id);

// ---------------------------------------------------------------- documents

// A document titled "Doc" with a cover of that title and `children` as its body.
ast::Document document(ast::NodeList children);

// ---------------------------------------------------------------- reading trees

std::string node_id(const ast::Node& node);

// The node ids of a list of nodes, for compact comparisons.
std::vector<std::string> ids(const ast::NodeList& nodes);

// The document's child `index`, which must be a section: std::out_of_range
// when there is no such child, std::bad_variant_access when it is no section.
const ast::SectionNode& section_at(const ast::Document& document, std::size_t index);

}  // namespace vellumo::test_support
