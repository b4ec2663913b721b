#pragma once

// Block renderers: one node of the tree to HTML through its template.

#include <string>
#include <string_view>
#include <vector>

#include "compiled_template.hpp"
#include "inline.hpp"
#include "vellumo/ast/document.hpp"
#include "vellumo/render.hpp"

namespace vellumo::render {

// The block templates, each split once for its placeholders: a page's
// sections, paragraphs and lists are filled without searching them again.
struct BlockTemplates {
    explicit BlockTemplates(const TemplateSet& templates);

    CompiledTemplate section;
    CompiledTemplate paragraph;
    CompiledTemplate list;
    CompiledTemplate figure;
    CompiledTemplate code_block;
    CompiledTemplate admonition;
    CompiledTemplate table;
};

// The HTML of one node and everything inside it. Figures' images are taken
// from `images`. A switched-off component gives empty text (a switched-off
// section still shows its children, unwrapped). Section references link to
// `sections` when the settings ask for it (section_links.hpp makes them).
std::string render_node(const ast::Node& node, const TemplateSet& templates, const RenderConfig& config,
                        const ImageFiles& images, const SectionAnchors* sections = nullptr);
// Appends the same text to `out`; with `spans`, adds where each section's
// element lies in `out`, in document order.
void append_node(std::string& out, const ast::Node& node, const TemplateSet& templates, const RenderConfig& config,
                 const ImageFiles& images, const SectionAnchors* sections = nullptr,
                 std::vector<SectionSpan>* spans = nullptr);
// The same with the templates split already, as a page does once for all its nodes.
void append_node(std::string& out, const ast::Node& node, const BlockTemplates& templates, const RenderConfig& config,
                 const ImageFiles& images, const SectionAnchors* sections = nullptr,
                 std::vector<SectionSpan>* spans = nullptr);

// "<li>", the item's text (bold when `strong`), its nested items as a bullet
// list, "</li>\n".
std::string render_list_item(const ast::ListItemNode& item, bool strong);
// Appends the same text to `out`, by the default link rules or by `options`.
void append_list_item(std::string& out, const ast::ListItemNode& item, bool strong);
void append_list_item(std::string& out, const ast::ListItemNode& item, bool strong, const InlineOptions& options);

// The inner <table> markup built from the comma-separated data source.
std::string render_table_markup(const ast::TableNode& table);

// The heading level of a section: 2 to 5 for levels 1 to 4, 6 otherwise.
unsigned heading_level(unsigned section_level);

}  // namespace vellumo::render
