/*
 * Builds a table node from an injections entry. Caption, render hints and node id are set first.
 * The data then comes from data_source, else a CSV text, else headers with rows.
 */
#include "block_builders.hpp"
#include "node_id.hpp"
#include "render_hints.hpp"
#include "table_from_csv.hpp"

namespace vellumo::inject {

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
        table.data_source = *entry.data_source;
        table.columns = entry.columns;
    } else if (entry.csv) {
        auto csv = table_from_csv(*entry.csv);
        if (!csv) return forward_error(std::move(csv));
        table.data_source = std::move(csv->data_source);
        table.columns = std::move(csv->columns);
    } else if (entry.headers && entry.rows) {
        table.data_source = table_rows_text(*entry.rows);
        table.columns = entry.headers;
    } else {
        // An entry with headers but no rows, or rows but no headers, also ends here, since that
        // branch needs both.
        return fail("table injection requires data_source, csv, or headers+rows");
    }
    return ast::Node(std::move(table));
}

}  // namespace vellumo::inject
