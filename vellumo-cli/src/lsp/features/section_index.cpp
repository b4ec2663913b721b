#include "lsp/features/section_index.hpp"

#include <algorithm>

namespace vellumo::cli::lsp::features {

namespace {

bool is_blank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// Adds the sections among `nodes` and below them, in document order. The
// parser lists sections one after another, each with its level; a tree that
// holds sections inside sections is read the same way.
void add_sections(const ast::NodeList& nodes, std::vector<IndexedSection>& out) {
    for (const ast::Node& node : nodes) {
        const auto* section = node.get_if<ast::SectionNode>();
        if (!section) continue;
        if (section->source && section->source->line > 0)
            out.push_back({.node = section, .heading_line = static_cast<std::size_t>(section->source->line - 1)});
        add_sections(section->children, out);
    }
}

// A section's subsections are the sections after it up to the next one of
// the same or a higher level (a lower number).
void nest_by_level(std::vector<IndexedSection>& sections) {
    std::vector<std::size_t> open;  // the sections that the current one is below
    for (std::size_t i = 0; i <= sections.size(); ++i) {
        while (!open.empty() &&
               (i == sections.size() || sections[open.back()].node->level >= sections[i].node->level)) {
            sections[open.back()].subtree_end = i;
            open.pop_back();
        }
        if (i == sections.size()) break;
        sections[i].depth = open.size();
        open.push_back(i);
    }
}

}  // namespace

SectionIndex::SectionIndex(const ast::Document& base, const TextLines& lines) {
    add_sections(base.children, sections_);
    nest_by_level(sections_);
    const std::size_t last_text_line = lines.line_count() - 1;
    for (IndexedSection& section : sections_) {
        const std::size_t next = section.subtree_end;
        std::size_t last = next < sections_.size() && sections_[next].heading_line > 0
                               ? sections_[next].heading_line - 1
                               : last_text_line;
        while (last > section.heading_line && is_blank(lines.line(last))) --last;
        section.last_line = std::max(last, section.heading_line);
    }
}

const IndexedSection* SectionIndex::at_heading_line(std::size_t line) const {
    for (const IndexedSection& section : sections_)
        if (section.heading_line == line) return &section;
    return nullptr;
}

const IndexedSection* SectionIndex::find(std::string_view number) const {
    const std::string_view wanted = without_trailing_dots(number);
    for (const IndexedSection& section : sections_)
        if (without_trailing_dots(section.node->number) == wanted) return &section;
    return nullptr;
}

std::string_view without_trailing_dots(std::string_view number) {
    while (!number.empty() && number.back() == '.') number.remove_suffix(1);
    return number;
}

std::string section_label(const ast::SectionNode& section) { return section.number + " " + section.title; }

}  // namespace vellumo::cli::lsp::features
