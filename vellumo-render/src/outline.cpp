#include "outline.hpp"

#include <algorithm>

#include "anchor.hpp"
#include "inline.hpp"

namespace vellumo::render {

namespace {

OutlineEntry entry_for(const ast::SectionNode& section) {
    OutlineEntry entry;
    entry.label = section.number + " " + section.title;
    entry.anchor = section_anchor(section);
    entry.level = std::max<std::uint8_t>(section.level, 1);
    return entry;
}

void append_link(std::string& out, const OutlineEntry& entry) {
    out += "<a class=\"vlm-outline-link\" href=\"#";
    append_escaped_html(out, entry.anchor);
    out += "\">";
    append_escaped_html(out, entry.label);
    out += "</a>";
}

// Recursion follows the tree, whose depth is bounded by the 8-bit levels.
void append_items(std::string& out, const std::vector<OutlineEntry>& entries, unsigned open_limit) {
    for (const OutlineEntry& entry : entries) {
        out += "<li>";
        if (entry.children.empty()) {
            out += "<div class=\"vlm-outline-row\">";
            out += "<span class=\"vlm-outline-spacer\" aria-hidden=\"true\"></span>";
            append_link(out, entry);
            out += "</div>";
        } else {
            out += entry.level < open_limit ? "<details open>" : "<details>";
            out += "<summary><div class=\"vlm-outline-row\">";
            out += "<span class=\"vlm-outline-toggle\" aria-hidden=\"true\"></span>";
            append_link(out, entry);
            out += "</div></summary><ul>";
            append_items(out, entry.children, open_limit);
            out += "</ul></details>";
        }
        out += "</li>";
    }
}

}  // namespace

// Each call takes the entries of one level; the recursion depth is bounded by
// the levels, which stop at 256.
std::pair<std::vector<OutlineEntry>, std::size_t> build_outline_tree(const std::vector<OutlineEntry>& flat,
                                                                     unsigned level, std::size_t position) {
    std::vector<OutlineEntry> entries;
    while (position < flat.size()) {
        const OutlineEntry& candidate = flat[position];
        if (candidate.level < level) break;
        ++position;
        // An entry deeper than this level with no parent of the level between
        // is skipped.
        if (candidate.level != level) continue;
        OutlineEntry entry = candidate;
        auto [children, next] = build_outline_tree(flat, level + 1, position);
        entry.children = std::move(children);
        position = next;
        entries.push_back(std::move(entry));
    }
    return {std::move(entries), position};
}

std::string render_outline(const std::vector<ast::Node>& children, std::optional<std::uint8_t> max_depth) {
    std::vector<OutlineEntry> flat;
    for (const ast::Node& child : children)
        if (const auto* section = child.get_if<ast::SectionNode>()) flat.push_back(entry_for(*section));

    const std::vector<OutlineEntry> tree = build_outline_tree(flat, 1, 0).first;
    const unsigned open_limit = max_depth ? std::max<unsigned>(*max_depth, 1) : 2;

    std::string out = "<ul class=\"vlm-outline-tree\">";
    append_items(out, tree, open_limit);
    out += "</ul>";
    return out;
}

}  // namespace vellumo::render
