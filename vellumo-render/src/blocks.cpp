#include "vellumo/render/blocks.hpp"

#include <algorithm>
#include <array>
#include <variant>
#include <vector>

#include "vellumo/render/anchor.hpp"
#include "vellumo/render/assets.hpp"
#include "vellumo/render/inline.hpp"
#include "vellumo/render/substitute.hpp"
#include "vellumo/text.hpp"

namespace vellumo::render {

namespace {

// ---- Unicode lowercase mapping (admonition levels become class names) ----

// Code points start, start + step, ... up to end map to themselves plus delta.
struct LowercaseRun {
    char32_t start;
    char32_t end;
    std::uint8_t step;
    std::int32_t delta;
};

// The one-to-one lowercase mappings of Unicode 14, as runs sorted by start.
constexpr std::array lowercase_runs = std::to_array<LowercaseRun>({
    {0x0041, 0x005A, 1, 32}, {0x00C0, 0x00D6, 1, 32}, {0x00D8, 0x00DE, 1, 32}, {0x0100, 0x012E, 2, 1},
    {0x0132, 0x0136, 2, 1}, {0x0139, 0x0147, 2, 1}, {0x014A, 0x0176, 2, 1}, {0x0178, 0x0178, 1, -121},
    {0x0179, 0x017D, 2, 1}, {0x0181, 0x0181, 1, 210}, {0x0182, 0x0184, 2, 1}, {0x0186, 0x0186, 1, 206},
    {0x0187, 0x0187, 1, 1}, {0x0189, 0x018A, 1, 205}, {0x018B, 0x018B, 1, 1}, {0x018E, 0x018E, 1, 79},
    {0x018F, 0x018F, 1, 202}, {0x0190, 0x0190, 1, 203}, {0x0191, 0x0191, 1, 1}, {0x0193, 0x0193, 1, 205},
    {0x0194, 0x0194, 1, 207}, {0x0196, 0x0196, 1, 211}, {0x0197, 0x0197, 1, 209}, {0x0198, 0x0198, 1, 1},
    {0x019C, 0x019C, 1, 211}, {0x019D, 0x019D, 1, 213}, {0x019F, 0x019F, 1, 214}, {0x01A0, 0x01A4, 2, 1},
    {0x01A6, 0x01A6, 1, 218}, {0x01A7, 0x01A7, 1, 1}, {0x01A9, 0x01A9, 1, 218}, {0x01AC, 0x01AC, 1, 1},
    {0x01AE, 0x01AE, 1, 218}, {0x01AF, 0x01AF, 1, 1}, {0x01B1, 0x01B2, 1, 217}, {0x01B3, 0x01B5, 2, 1},
    {0x01B7, 0x01B7, 1, 219}, {0x01B8, 0x01B8, 1, 1}, {0x01BC, 0x01BC, 1, 1}, {0x01C4, 0x01C4, 1, 2},
    {0x01C5, 0x01C5, 1, 1}, {0x01C7, 0x01C7, 1, 2}, {0x01C8, 0x01C8, 1, 1}, {0x01CA, 0x01CA, 1, 2},
    {0x01CB, 0x01DB, 2, 1}, {0x01DE, 0x01EE, 2, 1}, {0x01F1, 0x01F1, 1, 2}, {0x01F2, 0x01F4, 2, 1},
    {0x01F6, 0x01F6, 1, -97}, {0x01F7, 0x01F7, 1, -56}, {0x01F8, 0x021E, 2, 1}, {0x0220, 0x0220, 1, -130},
    {0x0222, 0x0232, 2, 1}, {0x023A, 0x023A, 1, 10795}, {0x023B, 0x023B, 1, 1}, {0x023D, 0x023D, 1, -163},
    {0x023E, 0x023E, 1, 10792}, {0x0241, 0x0241, 1, 1}, {0x0243, 0x0243, 1, -195}, {0x0244, 0x0244, 1, 69},
    {0x0245, 0x0245, 1, 71}, {0x0246, 0x024E, 2, 1}, {0x0370, 0x0372, 2, 1}, {0x0376, 0x0376, 1, 1},
    {0x037F, 0x037F, 1, 116}, {0x0386, 0x0386, 1, 38}, {0x0388, 0x038A, 1, 37}, {0x038C, 0x038C, 1, 64},
    {0x038E, 0x038F, 1, 63}, {0x0391, 0x03A1, 1, 32}, {0x03A3, 0x03AB, 1, 32}, {0x03CF, 0x03CF, 1, 8},
    {0x03D8, 0x03EE, 2, 1}, {0x03F4, 0x03F4, 1, -60}, {0x03F7, 0x03F7, 1, 1}, {0x03F9, 0x03F9, 1, -7},
    {0x03FA, 0x03FA, 1, 1}, {0x03FD, 0x03FF, 1, -130}, {0x0400, 0x040F, 1, 80}, {0x0410, 0x042F, 1, 32},
    {0x0460, 0x0480, 2, 1}, {0x048A, 0x04BE, 2, 1}, {0x04C0, 0x04C0, 1, 15}, {0x04C1, 0x04CD, 2, 1},
    {0x04D0, 0x052E, 2, 1}, {0x0531, 0x0556, 1, 48}, {0x10A0, 0x10C5, 1, 7264}, {0x10C7, 0x10C7, 1, 7264},
    {0x10CD, 0x10CD, 1, 7264}, {0x13A0, 0x13EF, 1, 38864}, {0x13F0, 0x13F5, 1, 8}, {0x1C90, 0x1CBA, 1, -3008},
    {0x1CBD, 0x1CBF, 1, -3008}, {0x1E00, 0x1E94, 2, 1}, {0x1E9E, 0x1E9E, 1, -7615}, {0x1EA0, 0x1EFE, 2, 1},
    {0x1F08, 0x1F0F, 1, -8}, {0x1F18, 0x1F1D, 1, -8}, {0x1F28, 0x1F2F, 1, -8}, {0x1F38, 0x1F3F, 1, -8},
    {0x1F48, 0x1F4D, 1, -8}, {0x1F59, 0x1F5F, 2, -8}, {0x1F68, 0x1F6F, 1, -8}, {0x1F88, 0x1F8F, 1, -8},
    {0x1F98, 0x1F9F, 1, -8}, {0x1FA8, 0x1FAF, 1, -8}, {0x1FB8, 0x1FB9, 1, -8}, {0x1FBA, 0x1FBB, 1, -74},
    {0x1FBC, 0x1FBC, 1, -9}, {0x1FC8, 0x1FCB, 1, -86}, {0x1FCC, 0x1FCC, 1, -9}, {0x1FD8, 0x1FD9, 1, -8},
    {0x1FDA, 0x1FDB, 1, -100}, {0x1FE8, 0x1FE9, 1, -8}, {0x1FEA, 0x1FEB, 1, -112}, {0x1FEC, 0x1FEC, 1, -7},
    {0x1FF8, 0x1FF9, 1, -128}, {0x1FFA, 0x1FFB, 1, -126}, {0x1FFC, 0x1FFC, 1, -9}, {0x2126, 0x2126, 1, -7517},
    {0x212A, 0x212A, 1, -8383}, {0x212B, 0x212B, 1, -8262}, {0x2132, 0x2132, 1, 28}, {0x2160, 0x216F, 1, 16},
    {0x2183, 0x2183, 1, 1}, {0x24B6, 0x24CF, 1, 26}, {0x2C00, 0x2C2F, 1, 48}, {0x2C60, 0x2C60, 1, 1},
    {0x2C62, 0x2C62, 1, -10743}, {0x2C63, 0x2C63, 1, -3814}, {0x2C64, 0x2C64, 1, -10727},
    {0x2C67, 0x2C6B, 2, 1}, {0x2C6D, 0x2C6D, 1, -10780}, {0x2C6E, 0x2C6E, 1, -10749},
    {0x2C6F, 0x2C6F, 1, -10783}, {0x2C70, 0x2C70, 1, -10782}, {0x2C72, 0x2C72, 1, 1}, {0x2C75, 0x2C75, 1, 1},
    {0x2C7E, 0x2C7F, 1, -10815}, {0x2C80, 0x2CE2, 2, 1}, {0x2CEB, 0x2CED, 2, 1}, {0x2CF2, 0x2CF2, 1, 1},
    {0xA640, 0xA66C, 2, 1}, {0xA680, 0xA69A, 2, 1}, {0xA722, 0xA72E, 2, 1}, {0xA732, 0xA76E, 2, 1},
    {0xA779, 0xA77B, 2, 1}, {0xA77D, 0xA77D, 1, -35332}, {0xA77E, 0xA786, 2, 1}, {0xA78B, 0xA78B, 1, 1},
    {0xA78D, 0xA78D, 1, -42280}, {0xA790, 0xA792, 2, 1}, {0xA796, 0xA7A8, 2, 1}, {0xA7AA, 0xA7AA, 1, -42308},
    {0xA7AB, 0xA7AB, 1, -42319}, {0xA7AC, 0xA7AC, 1, -42315}, {0xA7AD, 0xA7AD, 1, -42305},
    {0xA7AE, 0xA7AE, 1, -42308}, {0xA7B0, 0xA7B0, 1, -42258}, {0xA7B1, 0xA7B1, 1, -42282},
    {0xA7B2, 0xA7B2, 1, -42261}, {0xA7B3, 0xA7B3, 1, 928}, {0xA7B4, 0xA7C2, 2, 1}, {0xA7C4, 0xA7C4, 1, -48},
    {0xA7C5, 0xA7C5, 1, -42307}, {0xA7C6, 0xA7C6, 1, -35384}, {0xA7C7, 0xA7C9, 2, 1}, {0xA7D0, 0xA7D0, 1, 1},
    {0xA7D6, 0xA7D8, 2, 1}, {0xA7F5, 0xA7F5, 1, 1}, {0xFF21, 0xFF3A, 1, 32}, {0x10400, 0x10427, 1, 40},
    {0x104B0, 0x104D3, 1, 40}, {0x10570, 0x1057A, 1, 39}, {0x1057C, 0x1058A, 1, 39},
    {0x1058C, 0x10592, 1, 39}, {0x10594, 0x10595, 1, 39}, {0x10C80, 0x10CB2, 1, 64},
    {0x118A0, 0x118BF, 1, 32}, {0x16E40, 0x16E5F, 1, 32}, {0x1E900, 0x1E921, 1, 34},
});

// The one mapping to two code points: U+0130 becomes "i" and U+0307.
constexpr char32_t capital_i_with_dot = 0x0130;

char32_t lowercase_code_point(char32_t cp) {
    const auto after = std::upper_bound(lowercase_runs.begin(), lowercase_runs.end(), cp,
                                        [](char32_t value, const LowercaseRun& run) { return value < run.start; });
    if (after == lowercase_runs.begin()) return cp;
    const LowercaseRun& run = *(after - 1);
    if (cp > run.end || (cp - run.start) % run.step != 0) return cp;
    return static_cast<char32_t>(static_cast<std::int32_t>(cp) + run.delta);
}

}  // namespace

std::string unicode_lowercase(std::string_view text) {
    std::string lowered;
    lowered.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t cp = text::decode_utf8(text, pos);
        if (cp == capital_i_with_dot) {
            text::append_utf8(lowered, U'i');
            text::append_utf8(lowered, 0x0307);
        } else {
            text::append_utf8(lowered, lowercase_code_point(cp));
        }
    }
    return lowered;
}

namespace {

// ---- Block renderers ----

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
