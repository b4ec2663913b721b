/*
 * Renders the tree's block nodes into HTML through the block templates. BlockTemplates compiles
 * each block template once against its placeholder list. NodeRenderer then dispatches on a node's
 * variant and fills the matching template with escaped values, appending straight into one shared
 * output string. Every block first checks its component switch: a disabled section still renders
 * its children, while any other disabled block writes nothing. Sections can also record where
 * their element lies in the output, and running text goes through append_inline with link rules
 * taken from the settings.
 */
#include "blocks.hpp"

#include <algorithm>
#include <array>
#include <variant>
#include <vector>

#include "anchor.hpp"
#include "assets.hpp"
#include "config.hpp"
#include "inline.hpp"
#include "unicode_lowercase.hpp"
#include "vellumo/internal/comma_separated.hpp"
#include "vellumo/internal/text.hpp"

namespace vellumo::render {

namespace {

// Each block template's placeholders in their order of substitution.
constexpr std::string_view section_placeholders[] = {"{LEVEL}",  "{ANCHOR}", "{HLEVEL}",
                                                     "{SECNUM}", "{TITLE}",  "{CONTENT}"};
constexpr std::string_view paragraph_placeholders[] = {"{TEXT}"};
constexpr std::string_view list_placeholders[] = {"{TAG}", "{LIST_CLASS}", "{ITEMS}", "{CONTENT}"};
// Index of "{ITEMS}" in list_placeholders. list_markup writes the items at this slot, so the two
// must change together.
constexpr std::size_t list_items_slot = 2;
constexpr std::string_view figure_placeholders[] = {"{SRC}",        "{ALT}",        "{WIDTH_ATTR}",    "{CAPTION}",
                                                    "{FIGURE_SRC}", "{FIGURE_ALT}", "{FIGURE_CAPTION}"};
constexpr std::string_view code_block_placeholders[] = {"{CAPTION}", "{LANGUAGE}", "{CONTENT}", "{CODE}"};
constexpr std::string_view admonition_placeholders[] = {"{LEVEL}", "{CONTENT}", "{TITLE}"};
constexpr std::string_view table_placeholders[] = {"{CAPTION}", "{TABLE}", "{DATA_SOURCE}"};

// The order of `placeholders` is the order in which append_filled expects its values.
CompiledTemplate compiled(std::string_view text, std::span<const std::string_view> placeholders) {
    return CompiledTemplate(text, {placeholders.begin(), placeholders.end()});
}

// Running text of a paragraph or list item: the first of several lines may be
// bold; a single line is bold only when `strong_single_line`.
void append_running_text(std::string& out, std::string_view text, bool strong_first_line, bool strong_single_line,
                         const InlineOptions& options) {
    // Only the first line feed splits the text. "A\nB\nC" gives "A", optionally bold, then
    // "<br/>", then "B\nC" handed to append_inline as one run.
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
    // The text is a view, so the line feeds are replaced in a copy.
    std::string joined(text);
    std::replace(joined.begin(), joined.end(), '\n', ' ');
    append_inline(out, joined, options);
}

// The link rules that the settings ask for.
InlineOptions inline_options(const RenderConfig& config, const SectionAnchors* sections) {
    // Section links are resolved only when the settings allow them; otherwise `sections` is passed
    // on as null.
    return InlineOptions{.known_domains_only = config.links.domains == DomainLinks::known,
                         .whole_mail_addresses = config.links.mail,
                         .sections = config.links.sections ? sections : nullptr};
}

// One "<tr>" with exactly `width` cells: surplus cells dropped, missing ones empty.
void append_row(std::string& out, const std::vector<std::string_view>& cells, std::size_t width) {
    // With width 3, a row "a,b" gives three cells, the last one empty. A row of four cells loses
    // its fourth.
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
    // A hint that is not text, or that is only white space, falls back to the level.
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

// Gives nothing when the value is absent, so no empty wrapper markup is left in the template.
// Otherwise it gives `before`, the escaped text, then `after`.
std::string wrapped_escaped(std::string_view before, const std::optional<std::string>& text, std::string_view after) {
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
    // A null `spans` means section positions are not tracked. The inline options are worked out
    // once for each renderer.
    NodeRenderer(const BlockTemplates& templates, const RenderConfig& config, const ImageFiles& images,
                 const SectionAnchors* sections, std::string& out, std::vector<SectionSpan>* spans = nullptr)
        : templates_(templates),
          config_(config),
          images_(images),
          sections_(sections),
          inline_options_(inline_options(config, sections)),
          out_(out),
          spans_(spans) {}

    void operator()(const ast::Node& node) const {
        // Calls the render overload that matches the payload's type.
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
        // The nested renderer gets no span list, because positions in this separate text would not
        // be offsets into `out_`.
        NodeRenderer(templates_, config_, images_, sections_, text).children(nodes);
        return text;
    }

    void render(const ast::SectionNode& section) const {
        if (!enabled("section")) {
            children(section.children);
            return;
        }
        // Every value is escaped here, before substitution.
        const std::string level = std::to_string(section.level);
        const std::string anchor = escape_html(section_anchor(section));
        const std::string hlevel = std::to_string(heading_level(section.level));
        const std::string number = escape_html(section.number);
        const std::string title = escape_html(section.title);
        // "{CONTENT}" is the last pair, so the children are rendered in place.
        const std::string_view values[] = {level, anchor, hlevel, number, title};
        const std::size_t begin = out_.size();
        // The span is looked up again by index after filling, because the children's own push_back
        // calls may reallocate the vector.
        const std::size_t span = spans_ ? spans_->size() : 0;
        if (spans_) spans_->push_back({anchor});
        append_filled(out_, templates_.section, values, [&] { children(section.children); });
        if (spans_) place_element((*spans_)[span], begin);
    }

    // The section's element: what its frame wrote from `begin` on, without
    // the white space a template may have around it.
    void place_element(SectionSpan& span, std::size_t begin) const {
        // Called right after the frame is filled, so `out_` ends with this section's frame. For
        // "\n<section>…</section>\n", begin lands on the first '<' and end just after the last
        // '>'. When the frame wrote only white space, max pulls end back to begin and the span is
        // empty.
        const std::size_t first = out_.find_first_not_of(" \t\r\n", begin);
        span.begin = first == std::string::npos ? out_.size() : first;
        span.end = std::max(span.begin, out_.find_last_not_of(" \t\r\n") + 1);
    }

    void render(const ast::Paragraph& paragraph) const {
        if (!enabled("paragraph")) return;
        // "{TEXT}" is the only placeholder, so the empty value list leaves it to the callback.
        append_filled(out_, templates_.paragraph, {}, [&] {
            if (config_.paragraphs.joined)
                append_joined_text(out_, paragraph.text, inline_options_);
            else
                append_running_text(out_, paragraph.text, true, false, inline_options_);
        });
    }

    void render(const ast::BulletList& list) const {
        if (!enabled("bullet_list")) return;
        // A bullet item's text is bold only when the item has nested items. Ordered items are
        // never bold. With list_item disabled, the list frame is written with no items.
        list_markup("ul", "vlm-bullet-list", [&](std::string& items) {
            if (!enabled("list_item")) return;
            for (const ast::ListItemNode& item : list.items)
                append_list_item(items, item, !item.children.empty(), inline_options_);
        });
    }

    void render(const ast::OrderedList& list) const {
        if (!enabled("ordered_list")) return;
        list_markup("ol", "vlm-ordered-list", [&](std::string& items) {
            if (!enabled("list_item")) return;
            for (const ast::ListItemNode& item : list.items) append_list_item(items, item, false, inline_options_);
        });
    }

    // The items are written where the template takes them, when it takes
    // them once.
    template <typename WriteItems>
    void list_markup(std::string_view tag, std::string_view list_class, const WriteItems& write_items) const {
        // The "{ITEMS}" value stays empty for write_items to fill at that slot, and "{CONTENT}"
        // gets an empty text.
        append_filled_writing(out_, templates_.list, {tag, list_class, {}, ""}, list_items_slot, write_items);
    }

    void render(const ast::ListItemNode& item) const {
        if (!enabled("list_item")) return;
        // An item rendered on its own, outside a list, gets a bold first line, or a bold single
        // line.
        append_list_item(out_, item, true, inline_options_);
    }

    // The cover gets no block markup here.
    void render(const ast::Cover&) const {}

    void render(const ast::FigureNode& figure) const {
        if (!enabled("figure")) return;
        // The reference is resolved to a data: URI when its bytes were read, and escaped after
        // that.
        const std::string src = escape_html(resolve_image_source(figure.src, images_));
        const std::string alt = figure.alt ? escape_html(*figure.alt) : std::string();
        const std::string width = wrapped_escaped(" style=\"max-width:", figure.width, ";\"");
        const std::string caption =
            wrapped_escaped("<figcaption class=\"vlm-figure-caption\">", figure.caption, "</figcaption>");
        const std::string plain_caption = figure.caption ? escape_html(*figure.caption) : std::string();
        // "{FIGURE_SRC}" and "{FIGURE_ALT}" repeat the source and alt text. "{CAPTION}" holds the
        // caption wrapped in figcaption, while "{FIGURE_CAPTION}" holds it bare, so a template can
        // use either form.
        append(templates_.figure, {src, alt, width, caption, src, alt, plain_caption});
    }

    void render(const ast::CodeBlockNode& code) const {
        if (!enabled("code_block")) return;
        const std::string caption = wrapped_escaped("<div class=\"vlm-codeblock-caption\">", code.caption, "</div>");
        // With no language set, "plain" is used. The escaped content fills both "{CONTENT}" and
        // "{CODE}".
        const std::string language = code.language ? escape_html(*code.language) : std::string("plain");
        const std::string content = escape_html(code.content);
        append(templates_.code_block, {caption, language, content, content});
    }

    void render(const ast::TableNode& table) const {
        if (!enabled("table")) return;
        const std::string caption = wrapped_escaped("<div class=\"vlm-table-caption\">", table.caption, "</div>");
        const std::string markup = render_table_markup(table);
        const std::string data_source = escape_html(table.data_source);
        append(templates_.table, {caption, markup, data_source});
    }

    void render(const ast::AdmonitionNode& admonition) const {
        if (!enabled("admonition")) return;
        // Only the level goes through the Unicode lowercase mapping ("Warning" gives "warning");
        // the title keeps its case. The children are rendered into their own text beforehand,
        // because "{TITLE}" follows "{CONTENT}" and is still searched.
        const std::string level = escape_html(unicode_lowercase(admonition.level));
        const std::string content = children_text(admonition.children);
        const std::string title = escape_html(admonition_title(admonition));
        append(templates_.admonition, {level, content, title});
    }

    void append(const CompiledTemplate& compiled, std::initializer_list<std::string_view> values) const {
        append_filled(out_, compiled, std::span<const std::string_view>(values.begin(), values.size()));
    }

    const BlockTemplates& templates_;
    const RenderConfig& config_;
    const ImageFiles& images_;
    const SectionAnchors* sections_;
    InlineOptions inline_options_;
    std::string& out_;
    std::vector<SectionSpan>* spans_;  // where sections' elements lie in `out_`, when asked for
};

}  // namespace

// Only the seven block templates are compiled here.
BlockTemplates::BlockTemplates(const TemplateSet& templates)
    : section(compiled(templates.section, section_placeholders)),
      paragraph(compiled(templates.paragraph, paragraph_placeholders)),
      list(compiled(templates.list, list_placeholders)),
      figure(compiled(templates.figure, figure_placeholders)),
      code_block(compiled(templates.code_block, code_block_placeholders)),
      admonition(compiled(templates.admonition, admonition_placeholders)),
      table(compiled(templates.table, table_placeholders)) {}

void append_node(std::string& out, const ast::Node& node, const BlockTemplates& templates, const RenderConfig& config,
                 const ImageFiles& images, const SectionAnchors* sections, std::vector<SectionSpan>* spans) {
    NodeRenderer(templates, config, images, sections, out, spans)(node);
}

// Compiles the templates again on every call. When many nodes are rendered, build BlockTemplates
// once and use the overload above instead.
void append_node(std::string& out, const ast::Node& node, const TemplateSet& templates, const RenderConfig& config,
                 const ImageFiles& images, const SectionAnchors* sections, std::vector<SectionSpan>* spans) {
    append_node(out, node, BlockTemplates(templates), config, images, sections, spans);
}

std::string render_node(const ast::Node& node, const TemplateSet& templates, const RenderConfig& config,
                        const ImageFiles& images, const SectionAnchors* sections) {
    std::string out;
    append_node(out, node, templates, config, images, sections);
    return out;
}

void append_list_item(std::string& out, const ast::ListItemNode& item, bool strong) {
    // Default inline options: the settings' link rules do not apply.
    append_list_item(out, item, strong, InlineOptions{});
}

void append_list_item(std::string& out, const ast::ListItemNode& item, bool strong, const InlineOptions& options) {
    out += "<li>";
    append_running_text(out, item.text, strong, strong, options);
    // Children nest recursively to any depth, and each nested item is written without bold.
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
    // Without column names, the table is as wide as its widest row: rows of 2 and 3 cells both get
    // 3 cells. With no rows at all, one empty cell is written.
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
    // With column names, each row is cut or padded to exactly the number of columns.
    for (const auto& row : rows) append_row(out, row, columns.size());
    out += "</tbody></table>";
    return out;
}

unsigned heading_level(unsigned section_level) {
    // Levels 1 to 4 give headings 2 to 5, so level 2 gives 3. Level 0 and every level above 4 give
    // 6.
    return section_level >= 1 && section_level <= 4 ? section_level + 1 : 6;
}

}  // namespace vellumo::render
