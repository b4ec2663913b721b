#include "lsp/features/entry_placement.hpp"

#include <sstream>

#include "lsp/features/protocol_json.hpp"
#include "lsp/features/section_index.hpp"
#include "pins/fingerprint.hpp"
#include "pins/written_placement.hpp"

namespace vellumo::cli::lsp::features {

namespace {

namespace pins = check::pins;

std::string items_text(const ast::ItemList& items) {
    std::string text;
    for (const ast::ListItemNode& item : items) text += std::string(item.text.view()) + " " + items_text(item.children);
    return text;
}

std::string recognised_text(const ast::Node& node) {
    if (const auto* paragraph = node.get_if<ast::Paragraph>()) return std::string(paragraph->text.view());
    if (const auto* bullets = node.get_if<ast::BulletList>()) return items_text(bullets->items);
    if (const auto* ordered = node.get_if<ast::OrderedList>()) return items_text(ordered->items);
    if (const auto* code = node.get_if<ast::CodeBlockNode>()) return code->content;
    if (const auto* figure = node.get_if<ast::FigureNode>()) return figure->caption.value_or(figure->src);
    if (const auto* table = node.get_if<ast::TableNode>()) return table->caption.value_or(table->data_source);
    if (const auto* admonition = node.get_if<ast::AdmonitionNode>())
        return admonition->children.empty() ? admonition->level : recognised_text(admonition->children[0]);
    if (const auto* section = node.get_if<ast::SectionNode>()) return section_label(*section);
    if (const auto* cover = node.get_if<ast::Cover>()) return cover->layout;
    return {};
}

// The block of `section` that a pinned text stands for, in words.
std::string block_words(const ast::SectionNode& section, const pins::Fingerprint& print) {
    if (print.kind == "heading") return "heading";
    if (print.kind == "entry") return "block that the SIDECAR entry " + markdown_escaped(print.opening) + " places";
    for (const ast::Node& child : section.children)
        if (pins::block_fingerprint(child) == print)
            return std::string(ast::node_type_tag(child)) + " \u201C" + markdown_escaped(opening_words(child)) +
                   "\u201D";
    return print.kind + " \u201C" + markdown_escaped(print.opening) + "\u201D";
}

std::string placed(const ast::SectionNode& section, pins::SelectorKind kind, pins::Role role,
                   const std::vector<pins::Fingerprint>& texts) {
    switch (role) {
        case pins::Role::after: return "Lands after the " + block_words(section, texts[0]) + ".";
        case pins::Role::before: return "Lands before the " + block_words(section, texts[0]) + ".";
        case pins::Role::heading: return "Lands at the start of the section, under its heading.";
        case pins::Role::range:
            return "Wraps the blocks from the " + block_words(section, texts[0]) + " to the " +
                   block_words(section, texts[1]) + ".";
        case pins::Role::none: break;
    }
    switch (kind) {
        case pins::SelectorKind::none: return "Its type places nothing.";
        case pins::SelectorKind::append: return "Lands at the end of the section.";
        case pins::SelectorKind::range: return "Its range is not in the section: nothing is wrapped.";
        default: return "Its position is not in the section: it lands at the end of the section.";
    }
}

}  // namespace

std::string opening_words(const ast::Node& node, std::size_t count) {
    std::istringstream words(recognised_text(node));
    std::string out;
    std::string word;
    for (std::size_t taken = 0; words >> word; ++taken) {
        if (taken == count) return out + " \u2026";
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

std::string describe_placement(const ast::Document& base, const inject::SidecarOutline& outline,
                               const inject::OutlinedEntry& entry) {
    if (!entry.section) return "The entry names no section.";
    pins::SectionSlots sections(base);
    const ast::SectionNode* section = sections.section(*entry.section);
    if (!section) return "Section " + markdown_escaped(*entry.section) + " is not in the source.";
    std::string text = "Section **" + markdown_escaped(section_label(*section)) + "**\n\n";
    // Every entry before it is placed first, as the injector applies them.
    for (const inject::OutlinedEntry* earlier : pins::entries_in_order(outline)) {
        const pins::Selector selector = pins::selector_of(*earlier);
        const ast::SectionNode* target = earlier->section ? sections.section(*earlier->section) : nullptr;
        if (!target) {
            if (earlier == &entry) break;
            continue;
        }
        auto [role, texts] = pins::place_as_written(*sections.slots(*earlier->section), *target, *earlier, selector);
        if (earlier == &entry) return text + placed(*section, selector.kind, role, texts);
    }
    return text;
}

}  // namespace vellumo::cli::lsp::features
