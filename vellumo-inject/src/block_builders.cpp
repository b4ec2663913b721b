/*
 * Turns one injections entry into a new AST node of its kind. Each builder checks the fields its
 * kind needs and fails with a sidecar error when they are missing. Each node gets an id made from
 * the entry and its list position. Render hints come from the entry's render_hints, with one entry
 * field merged in where the kind has one: alignment for figures, title for admonitions.
 */
#include "block_builders.hpp"

#include "admonition_types.hpp"
#include "node_id.hpp"
#include "render_hints.hpp"
#include "table_from_csv.hpp"
#include "vellumo/internal/messages.hpp"

namespace vellumo::inject {

Result<ast::Node> build_paragraph(const InjectionSpec& entry, std::size_t position) {
    if (!entry.text) return fail(ErrorKind::sidecar, messages::inject::paragraph_without_text);
    return ast::Node(ast::Paragraph{.text = *entry.text, .node_id = injection_node_id(entry, position)});
}

Result<ast::Node> build_figure(const InjectionSpec& entry, std::size_t position) {
    if (!entry.src) return fail(ErrorKind::sidecar, messages::inject::figure_without_src);
    return ast::Node(ast::FigureNode{
        .src = *entry.src,
        .alt = entry.alt,
        .caption = entry.caption,
        .width = entry.width,
        .render_hints = build_render_hints(entry.render_hints, "alignment", entry.alignment),
        .node_id = injection_node_id(entry, position),
    });
}

Result<ast::Node> build_code_block(const InjectionSpec& entry, std::size_t position) {
    // When both are present, content wins; code is read only when content is absent.
    const auto& content = entry.content ? entry.content : entry.code;
    if (!content) return fail(ErrorKind::sidecar, messages::inject::code_without_content);
    return ast::Node(ast::CodeBlockNode{
        .language = entry.language,
        .content = *content,
        .caption = entry.caption,
        .render_hints = hints_from_yaml(entry.render_hints),
        .node_id = injection_node_id(entry, position),
    });
}

Result<ast::Node> build_table(const InjectionSpec& entry, std::size_t position) {
    ast::TableNode table{
        .data_source = {},
        .caption = entry.caption,
        .columns = std::nullopt,
        .render_hints = hints_from_yaml(entry.render_hints),
        .node_id = injection_node_id(entry, position),
    };
    // The first source present decides; the others are not read.
    if (entry.data_source) {
        // The entry's columns are used only with data_source; the CSV branch takes the columns the
        // CSV reader gives, and the headers branch takes headers.
        table.data_source = *entry.data_source;
        table.columns = entry.columns;
    } else if (entry.csv) {
        auto csv = table_from_csv(*entry.csv);
        // A CSV that cannot be read fails the whole entry with the reader's own error; the entry
        // does not fall back to headers and rows.
        if (!csv) return forward_error(std::move(csv));
        table.data_source = std::move(csv->data_source);
        table.columns = std::move(csv->columns);
    } else if (entry.headers && entry.rows) {
        table.data_source = table_rows_text(*entry.rows);
        table.columns = entry.headers;
    } else {
        return fail(ErrorKind::sidecar, messages::inject::table_without_data);
    }
    return ast::Node(std::move(table));
}

Result<ast::Node> build_admonition(const InjectionSpec& entry, std::size_t position) {
    ast::AdmonitionNode admonition{
        .level = entry.level ? *entry.level : default_admonition_level(entry.type),
        .children = {},
        .render_hints = build_render_hints(entry.render_hints, "title", entry.title),
        .node_id = injection_node_id(entry, position),
    };
    // Without text the admonition has no children. The paragraph's id is made from the position
    // alone, not from the entry's id.
    if (entry.text)
        admonition.children.emplace_back(
            ast::Paragraph{.text = *entry.text, .node_id = admonition_text_node_id(position)});
    return ast::Node(std::move(admonition));
}

}  // namespace vellumo::inject
