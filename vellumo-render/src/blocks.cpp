#include "blocks.hpp"

#include <algorithm>
#include <array>
#include <variant>
#include <vector>

#include "anchor.hpp"
#include "assets.hpp"
#include "config.hpp"
#include "inline.hpp"
#include "page_size_limit.hpp"
#include "substitution_stream.hpp"
#include "unicode_lowercase.hpp"
#include "vellumo/internal/comma_separated.hpp"
#include "vellumo/internal/text.hpp"

namespace vellumo::render {

namespace {

// Running text of a paragraph or list item: the first of several lines may be
// bold; a single line is bold only when `strong_single_line`.
void append_running_text(std::string& out, std::string_view text, bool strong_first_line, bool strong_single_line,
                         const InlineOptions& options) {
    const std::size_t feed = text.find('\n');
    if (feed == std::string_view::npos) {
        if (strong_single_line) out += "<strong>";
        append_inline(out, text, options);
        if (strong_single_line) out += "</strong>";
        return;
    }
    if (strong_first_line) out += "<strong>";
    append_inline(out, text.substr(0, feed), options);
    if (strong_first_line) out += "</strong>";
    out += "<br/>\n";
    append_inline(out, text.substr(feed + 1), options);
}

// A paragraph whose lines are joined: one plain line, a space for each line
// feed, so that a reference or an address may run across lines.
void append_joined_text(std::string& out, std::string_view text, const InlineOptions& options) {
    std::string joined(text);
    std::replace(joined.begin(), joined.end(), '\n', ' ');
    append_inline(out, joined, options);
}

// The link rules that the settings ask for.
InlineOptions inline_options(const RenderConfig& config, const SectionAnchors* sections) {
    return InlineOptions{.known_domains_only = config.links.domains == DomainLinks::known,
                         .whole_mail_addresses = config.links.mail,
                         .sections = config.links.sections ? sections : nullptr};
}

// Appends `text` with every occurrence of `placeholder` (left to right, without
// overlaps) replaced by what `fill` appends. When the placeholder's pair is the
// last one of a substitution, nothing searches its value again, so this gives
// the same text as substituting the value, without building it apart first.
template <typename Fill>
void append_filling(std::string& out, std::string_view text, std::string_view placeholder, const Fill& fill) {
    std::size_t copied = 0;
    for (std::size_t found = text.find(placeholder); found != std::string_view::npos;
         found = text.find(placeholder, copied)) {
        out.append(text, copied, found - copied);
        fill();
        check_page_size(out.size());
        copied = found + placeholder.size();
    }
    out.append(text, copied);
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

// Renders one node by its variant into the output; holds what every block
// renderer reads.
class NodeRenderer {
public:
    NodeRenderer(const TemplateSet& templates, const RenderConfig& config, const ImageFiles& images,
                 const SectionAnchors* sections, std::string& out, std::vector<SectionSpan>* spans = nullptr)
        : templates_(templates), config_(config), images_(images), sections_(sections),
          inline_options_(inline_options(config, sections)), out_(out), spans_(spans) {}

    void operator()(const ast::Node& node) const {
        node.visit([this](const auto& payload) { render(payload); });
    }

    void children(const ast::NodeList& nodes) const {
        for (const ast::Node& node : nodes) (*this)(node);
    }

private:
    bool enabled(std::string_view component) const { return component_enabled(config_, component); }

    // Renders into a text of its own, for values that later pairs still search.
    std::string children_text(const ast::NodeList& nodes) const {
        std::string text;
        NodeRenderer(templates_, config_, images_, sections_, text).children(nodes);
        return text;
    }

    void render(const ast::SectionNode& section) const {
        if (!enabled("section")) {
            children(section.children);
            return;
        }
        const std::string level = std::to_string(section.level);
        const std::string anchor = escape_html(section_anchor(section));
        const std::string hlevel = std::to_string(heading_level(section.level));
        const std::string number = escape_html(section.number);
        const std::string title = escape_html(section.title);
        // "{CONTENT}" is the last pair, so the children are rendered in place.
        const std::string frame = substitute(templates_.section, {{"{LEVEL}", level},
                                                                  {"{ANCHOR}", anchor},
                                                                  {"{HLEVEL}", hlevel},
                                                                  {"{SECNUM}", number},
                                                                  {"{TITLE}", title}});
        const std::size_t begin = out_.size();
        const std::size_t span = spans_ ? spans_->size() : 0;
        if (spans_) spans_->push_back({anchor});
        append_filling(out_, frame, "{CONTENT}", [&] { children(section.children); });
        if (spans_) place_element((*spans_)[span], begin);
    }

    // The section's element: what its frame wrote from `begin` on, without
    // the white space a template may have around it.
    void place_element(SectionSpan& span, std::size_t begin) const {
        const std::size_t first = out_.find_first_not_of(" \t\r\n", begin);
        span.begin = first == std::string::npos ? out_.size() : first;
        span.end = std::max(span.begin, out_.find_last_not_of(" \t\r\n") + 1);
    }

    void render(const ast::Paragraph& paragraph) const {
        if (!enabled("paragraph")) return;
        append_filling(out_, templates_.paragraph, "{TEXT}", [&] {
            if (config_.paragraphs.joined)
                append_joined_text(out_, paragraph.text, inline_options_);
            else
                append_running_text(out_, paragraph.text, true, false, inline_options_);
        });
    }

    void render(const ast::BulletList& list) const {
        if (!enabled("bullet_list")) return;
        std::string items;
        if (enabled("list_item")) {
            for (const ast::ListItemNode& item : list.items)
                append_list_item(items, item, !item.children.empty(), inline_options_);
        }
        list_markup("ul", "vlm-bullet-list", items);
    }

    void render(const ast::OrderedList& list) const {
        if (!enabled("ordered_list")) return;
        std::string items;
        if (enabled("list_item")) {
            for (const ast::ListItemNode& item : list.items) append_list_item(items, item, false, inline_options_);
        }
        list_markup("ol", "vlm-ordered-list", items);
    }

    void list_markup(std::string_view tag, std::string_view list_class, std::string_view items) const {
        append(templates_.list, {{"{TAG}", tag}, {"{LIST_CLASS}", list_class}, {"{ITEMS}", items}, {"{CONTENT}", ""}});
    }

    void render(const ast::ListItemNode& item) const {
        if (!enabled("list_item")) return;
        append_list_item(out_, item, true, inline_options_);
    }

    void render(const ast::Cover&) const {}

    void render(const ast::FigureNode& figure) const {
        if (!enabled("figure")) return;
        const std::string src = escape_html(resolve_image_source(figure.src, images_));
        const std::string alt = figure.alt ? escape_html(*figure.alt) : std::string();
        const std::string width = wrapped_escaped(" style=\"max-width:", figure.width, ";\"");
        const std::string caption =
            wrapped_escaped("<figcaption class=\"vlm-figure-caption\">", figure.caption, "</figcaption>");
        const std::string plain_caption = figure.caption ? escape_html(*figure.caption) : std::string();
        append(templates_.figure, {{"{SRC}", src},
                                   {"{ALT}", alt},
                                   {"{WIDTH_ATTR}", width},
                                   {"{CAPTION}", caption},
                                   {"{FIGURE_SRC}", src},
                                   {"{FIGURE_ALT}", alt},
                                   {"{FIGURE_CAPTION}", plain_caption}});
    }

    void render(const ast::CodeBlockNode& code) const {
        if (!enabled("code_block")) return;
        const std::string caption = wrapped_escaped("<div class=\"vlm-codeblock-caption\">", code.caption, "</div>");
        const std::string language = code.language ? escape_html(*code.language) : std::string("plain");
        const std::string content = escape_html(code.content);
        append(templates_.code_block,
               {{"{CAPTION}", caption}, {"{LANGUAGE}", language}, {"{CONTENT}", content}, {"{CODE}", content}});
    }

    void render(const ast::TableNode& table) const {
        if (!enabled("table")) return;
        const std::string caption = wrapped_escaped("<div class=\"vlm-table-caption\">", table.caption, "</div>");
        const std::string markup = render_table_markup(table);
        const std::string data_source = escape_html(table.data_source);
        append(templates_.table, {{"{CAPTION}", caption}, {"{TABLE}", markup}, {"{DATA_SOURCE}", data_source}});
    }

    void render(const ast::AdmonitionNode& admonition) const {
        if (!enabled("admonition")) return;
        const std::string level = escape_html(unicode_lowercase(admonition.level));
        const std::string content = children_text(admonition.children);
        const std::string title = escape_html(admonition_title(admonition));
        append(templates_.admonition, {{"{LEVEL}", level}, {"{CONTENT}", content}, {"{TITLE}", title}});
    }

    void append(std::string_view template_text, std::vector<Substitution> pairs) const {
        append_substituted(out_, template_text, std::move(pairs));
    }

    const TemplateSet& templates_;
    const RenderConfig& config_;
    const ImageFiles& images_;
    const SectionAnchors* sections_;
    InlineOptions inline_options_;
    std::string& out_;
    std::vector<SectionSpan>* spans_;  // where sections' elements lie in `out_`, when asked for
};

}  // namespace

void append_node(std::string& out, const ast::Node& node, const TemplateSet& templates, const RenderConfig& config,
                 const ImageFiles& images, const SectionAnchors* sections, std::vector<SectionSpan>* spans) {
    NodeRenderer(templates, config, images, sections, out, spans)(node);
}

std::string render_node(const ast::Node& node, const TemplateSet& templates, const RenderConfig& config,
                        const ImageFiles& images, const SectionAnchors* sections) {
    std::string out;
    append_node(out, node, templates, config, images, sections);
    return out;
}

void append_list_item(std::string& out, const ast::ListItemNode& item, bool strong) {
    append_list_item(out, item, strong, InlineOptions{});
}

void append_list_item(std::string& out, const ast::ListItemNode& item, bool strong, const InlineOptions& options) {
    out += "<li>";
    append_running_text(out, item.text, strong, strong, options);
    if (!item.children.empty()) {
        // Nested items are always a bullet list and do not use the list template.
        out += "\n<ul class=\"vlm-list vlm-bullet-list\">\n";
        for (const ast::ListItemNode& child : item.children) append_list_item(out, child, false, options);
        out += "</ul>\n";
    }
    out += "</li>\n";
}

std::string render_list_item(const ast::ListItemNode& item, bool strong) {
    std::string out;
    append_list_item(out, item, strong);
    return out;
}

std::string render_table_markup(const ast::TableNode& table) {
    const auto rows = text::comma_separated_rows(table.data_source);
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
