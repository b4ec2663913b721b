#include "vellumo/render/blocks.hpp"

#include <algorithm>
#include <array>
#include <variant>
#include <vector>

#include "vellumo/render/anchor.hpp"
#include "vellumo/render/assets.hpp"
#include "vellumo/render/inline.hpp"
#include "vellumo/render/substitute.hpp"
#include "vellumo/render/unicode_lowercase.hpp"
#include "vellumo/text.hpp"

namespace vellumo::render {

namespace {

// Running text of a paragraph or list item: the first of several lines may be
// bold; a single line is bold only when `strong_single_line`.
std::string running_text(std::string_view text, bool strong_first_line, bool strong_single_line) {
    std::string out;
    const std::size_t feed = text.find('\n');
    if (feed == std::string_view::npos) {
        if (strong_single_line) out += "<strong>";
        append_inline(out, text);
        if (strong_single_line) out += "</strong>";
        return out;
    }
    if (strong_first_line) out += "<strong>";
    append_inline(out, text.substr(0, feed));
    if (strong_first_line) out += "</strong>";
    out += "<br/>\n";
    append_inline(out, text.substr(feed + 1));
    return out;
}

// The data source's non-blank lines, each split at every comma into trimmed cells.
std::vector<std::vector<std::string_view>> table_rows(std::string_view data_source) {
    std::vector<std::vector<std::string_view>> rows;
    while (!data_source.empty()) {
        const std::size_t feed = data_source.find('\n');
        std::string_view line = data_source.substr(0, feed);
        data_source.remove_prefix(feed == std::string_view::npos ? data_source.size() : feed + 1);
        if (feed != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        line = text::trim(line);
        if (line.empty()) continue;

        std::vector<std::string_view> cells;
        for (std::size_t start = 0;;) {
            const std::size_t comma = line.find(',', start);
            cells.push_back(text::trim(line.substr(start, comma - start)));
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

// One "<tr>" with exactly `width` cells: surplus cells dropped, missing ones empty.
void append_row(std::string& out, const std::vector<std::string_view>& cells, std::size_t width) {
    out += "<tr>";
    for (std::size_t i = 0; i < width; ++i) {
        out += "<td>";
        if (i < cells.size()) append_escaped_html(out, cells[i]);
        out += "</td>";
    }
    out += "</tr>";
}

// The admonition's title: a non-blank text "title" hint (trimmed), else its level.
std::string_view admonition_title(const ast::AdmonitionNode& admonition) {
    if (admonition.render_hints) {
        const auto hint = admonition.render_hints->find("title");
        if (hint != admonition.render_hints->end()) {
            if (const auto* title = std::get_if<std::string>(&hint->second.value)) {
                const std::string_view trimmed = text::trim(*title);
                if (!trimmed.empty()) return trimmed;
            }
        }
    }
    return admonition.level;
}

std::string wrapped_escaped(std::string_view before, const std::optional<std::string>& text,
                            std::string_view after) {
    if (!text) return {};
    std::string out(before);
    append_escaped_html(out, *text);
    out += after;
    return out;
}

// Renders one node by its variant; holds what every block renderer reads.
class NodeRenderer {
public:
    NodeRenderer(const TemplateSet& templates, const RenderConfig& config, const std::filesystem::path& root)
        : templates_(templates), config_(config), root_(root) {}

    std::string operator()(const ast::Node& node) const {
        return std::visit([this](const auto& payload) { return render(payload); }, node.value);
    }

    std::string children(const std::vector<ast::Node>& nodes) const {
        std::string out;
        for (const ast::Node& node : nodes) out += (*this)(node);
        return out;
    }

private:
    bool enabled(std::string_view component) const { return component_enabled(config_, component); }

    std::string render(const ast::SectionNode& section) const {
        const std::string content = children(section.children);
        if (!enabled("section")) return content;
        const std::string level = std::to_string(section.level);
        const std::string anchor = escape_html(section_anchor(section));
        const std::string hlevel = std::to_string(heading_level(section.level));
        const std::string number = escape_html(section.number);
        const std::string title = escape_html(section.title);
        return substitute(templates_.section, {{"{LEVEL}", level},
                                               {"{ANCHOR}", anchor},
                                               {"{HLEVEL}", hlevel},
                                               {"{SECNUM}", number},
                                               {"{TITLE}", title},
                                               {"{CONTENT}", content}});
    }

    std::string render(const ast::Paragraph& paragraph) const {
        if (!enabled("paragraph")) return {};
        const std::string content = running_text(paragraph.text, true, false);
        return substitute(templates_.paragraph, {{"{TEXT}", content}});
    }

    std::string render(const ast::BulletList& list) const {
        if (!enabled("bullet_list")) return {};
        std::string items;
        if (enabled("list_item")) {
            for (const ast::ListItemNode& item : list.items) items += render_list_item(item, !item.children.empty());
        }
        return list_markup("ul", "vlm-bullet-list", items);
    }

    std::string render(const ast::OrderedList& list) const {
        if (!enabled("ordered_list")) return {};
        std::string items;
        if (enabled("list_item")) {
            for (const ast::ListItemNode& item : list.items) items += render_list_item(item, false);
        }
        return list_markup("ol", "vlm-ordered-list", items);
    }

    std::string list_markup(std::string_view tag, std::string_view list_class, std::string_view items) const {
        return substitute(templates_.list,
                          {{"{TAG}", tag}, {"{LIST_CLASS}", list_class}, {"{ITEMS}", items}, {"{CONTENT}", ""}});
    }

    std::string render(const ast::ListItemNode& item) const {
        if (!enabled("list_item")) return {};
        return render_list_item(item, true);
    }

    std::string render(const ast::Cover&) const { return {}; }

    std::string render(const ast::FigureNode& figure) const {
        if (!enabled("figure")) return {};
        const std::string src = escape_html(resolve_image_source(figure.src, root_));
        const std::string alt = figure.alt ? escape_html(*figure.alt) : std::string();
        const std::string width = wrapped_escaped(" style=\"max-width:", figure.width, ";\"");
        const std::string caption =
            wrapped_escaped("<figcaption class=\"vlm-figure-caption\">", figure.caption, "</figcaption>");
        const std::string plain_caption = figure.caption ? escape_html(*figure.caption) : std::string();
        return substitute(templates_.figure, {{"{SRC}", src},
                                              {"{ALT}", alt},
                                              {"{WIDTH_ATTR}", width},
                                              {"{CAPTION}", caption},
                                              {"{FIGURE_SRC}", src},
                                              {"{FIGURE_ALT}", alt},
                                              {"{FIGURE_CAPTION}", plain_caption}});
    }

    std::string render(const ast::CodeBlockNode& code) const {
        if (!enabled("code_block")) return {};
        const std::string caption = wrapped_escaped("<div class=\"vlm-codeblock-caption\">", code.caption, "</div>");
        const std::string language = code.language ? escape_html(*code.language) : std::string("plain");
        const std::string content = escape_html(code.content);
        return substitute(templates_.code_block, {{"{CAPTION}", caption},
                                                  {"{LANGUAGE}", language},
                                                  {"{CONTENT}", content},
                                                  {"{CODE}", content}});
    }

    std::string render(const ast::TableNode& table) const {
        if (!enabled("table")) return {};
        const std::string caption = wrapped_escaped("<div class=\"vlm-table-caption\">", table.caption, "</div>");
        const std::string markup = render_table_markup(table);
        const std::string data_source = escape_html(table.data_source);
        return substitute(templates_.table,
                          {{"{CAPTION}", caption}, {"{TABLE}", markup}, {"{DATA_SOURCE}", data_source}});
    }

    std::string render(const ast::AdmonitionNode& admonition) const {
        if (!enabled("admonition")) return {};
        const std::string level = escape_html(unicode_lowercase(admonition.level));
        const std::string content = children(admonition.children);
        const std::string title = escape_html(admonition_title(admonition));
        return substitute(templates_.admonition, {{"{LEVEL}", level}, {"{CONTENT}", content}, {"{TITLE}", title}});
    }

    const TemplateSet& templates_;
    const RenderConfig& config_;
    const std::filesystem::path& root_;
};

}  // namespace

std::string render_node(const ast::Node& node, const TemplateSet& templates, const RenderConfig& config,
                        const std::filesystem::path& render_root) {
    return NodeRenderer(templates, config, render_root)(node);
}

std::string render_list_item(const ast::ListItemNode& item, bool strong) {
    std::string out = "<li>";
    out += running_text(item.text, strong, strong);
    if (!item.children.empty()) {
        // Nested items are always a bullet list and do not use the list template.
        out += "\n<ul class=\"vlm-list vlm-bullet-list\">\n";
        for (const ast::ListItemNode& child : item.children) out += render_list_item(child, false);
        out += "</ul>\n";
    }
    out += "</li>\n";
    return out;
}

std::string render_table_markup(const ast::TableNode& table) {
    const auto rows = table_rows(table.data_source);
    std::string out = "<table class=\"vlm-table-inner\">";
    if (!table.columns) {
        out += "<tbody>";
        if (rows.empty()) out += "<tr><td></td></tr>";
        std::size_t width = 0;
        for (const auto& row : rows) width = std::max(width, row.size());
        for (const auto& row : rows) append_row(out, row, width);
        out += "</tbody></table>";
        return out;
    }

    const std::vector<std::string>& columns = *table.columns;
    out += "<thead><tr>";
    for (const std::string& column : columns) {
        out += "<th>";
        append_escaped_html(out, column);
        out += "</th>";
    }
    out += "</tr></thead><tbody>";
    if (rows.empty()) {
        // One empty cell spans every column (at least one).
        out += "<tr><td colspan=\"" + std::to_string(std::max<std::size_t>(columns.size(), 1)) + "\"></td></tr>";
    }
    for (const auto& row : rows) append_row(out, row, columns.size());
    out += "</tbody></table>";
    return out;
}

unsigned heading_level(unsigned section_level) {
    return section_level >= 1 && section_level <= 4 ? section_level + 1 : 6;
}

}  // namespace vellumo::render
