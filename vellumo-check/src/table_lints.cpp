// The lint of tables: rows with more or fewer cells than their header, and
// quoted cells that the comma split (a table's cells have no quoting rules).

#include <charconv>
#include <string>

#include "sidecar_places.hpp"
#include "tree_walk.hpp"
#include "vellumo/check.hpp"
#include "vellumo/internal/comma_separated.hpp"

namespace vellumo::check {

namespace {

// An injected node's identifier is the entry's id, or "inj-TYPE-N" for the
// entry at position N of the injections.
Position place_of_entry(const LintInputs& inputs, const std::string& node_id, std::string_view type) {
    // For type "table", an id of "inj-table-3" means injections entry 3.
    const std::string prefix = "inj-" + std::string(type) + "-";
    std::size_t entry = 0;
    if (node_id.starts_with(prefix)) {
        const char* first = node_id.data() + prefix.size();
        const char* last = node_id.data() + node_id.size();
        // The whole rest must be digits that fit: "inj-table-3x", or a bare prefix, falls through
        // to the id search.
        if (auto [end, error] = std::from_chars(first, last, entry); error == std::errc() && end == last)
            return inputs.locate_entry ? inputs.locate_entry("injections", entry) : Position{};
    }
    // An entry with its own id is located by where that id is written, ideally after "id:".
    return place_of_value(inputs.sidecar_text, "id", node_id);
}

std::string cells(std::size_t count) { return std::to_string(count) + (count == 1 ? " cell" : " cells"); }

// For example, counted(2, "is dropped", "are dropped") gives "2 cells are dropped".
std::string counted(std::size_t count, std::string_view one, std::string_view many) {
    return cells(count) + " " + std::string(count == 1 ? one : many);
}

// The first cell that opens a quotation the comma then split, or nothing.
std::optional<std::string> split_quotation(const std::vector<std::string_view>& row) {
    // The last cell is never an opener, since no cell after it could close the quotation.
    for (std::size_t i = 0; i + 1 < row.size(); ++i) {
        const std::string_view cell = row[i];
        // A cell that both starts and ends with a quote is whole and is skipped, but a cell
        // holding just one quote character counts as an opener.
        if (cell.size() < 1 || cell.front() != '"' || (cell.size() > 1 && cell.back() == '"')) continue;
        // The first later cell ending in a quote closes the quotation. The result spans from the
        // opener's first byte to the closer's last, commas included.
        for (std::size_t j = i + 1; j < row.size(); ++j)
            if (row[j].ends_with('"'))  // the cells are views of one line: the quotation as written
                return std::string(cell.data(), static_cast<std::size_t>(row[j].data() + row[j].size() - cell.data()));
    }
    return std::nullopt;
}

}  // namespace

std::vector<Diagnostic> lint_tables(const LintInputs& inputs) {
    std::vector<Diagnostic> out;
    // Without a final tree there are no tables to check, so nothing is reported.
    if (!inputs.final_tree) return out;
    // The diagnostics go to the SIDECAR when there is one, because tables are located by their
    // entries there.
    const std::filesystem::path file = inputs.sidecar_file.value_or(inputs.source_file);
    const auto add = [&](const ast::TableNode& table, std::string message, std::string hint) {
        out.push_back({file, place_of_entry(inputs, table.node_id, "table"), std::nullopt, Severity::warning,
                       "csv-cells", std::move(message), std::move(hint)});
    };
    for_each_node(*inputs.final_tree, [&](const ast::Node& node) {
        const auto* table = node.get_if<ast::TableNode>();
        if (!table) return;
        const auto rows = text::comma_separated_rows(table->data_source);
        // Without headings, the widest row sets the width, so rows can only be short. For example,
        // rows of 3 and 2 cells report that row 2 has "1 cell is added empty".
        std::size_t width = table->columns ? table->columns->size() : 0;
        if (!table->columns)
            for (const auto& row : rows) width = std::max(width, row.size());
        const std::string under = table->columns ? " under " + std::to_string(width) + " column headings"
                                                 : " where the widest row has " + cells(width);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const std::string row = "row " + std::to_string(r + 1) + " of table \"" + table->node_id + "\"";
            // A row can get both a split-quotation diagnostic and a cell-count one.
            if (auto quoted = split_quotation(rows[r]))
                add(*table, "the quoted cell " + *quoted + " in " + row + " is split at its comma",
                    "a comma always separates cells: write the text without the comma");
            if (rows[r].size() > width)
                add(*table,
                    row + " has " + cells(rows[r].size()) + under + ": " +
                        counted(rows[r].size() - width, "is dropped", "are dropped"),
                    "remove the extra cells or add column headings");
            else if (rows[r].size() < width)
                add(*table,
                    row + " has " + cells(rows[r].size()) + under + ": " +
                        counted(width - rows[r].size(), "is added empty", "are added empty"),
                    "give the row as many cells as there are columns");
        }
    });
    // The diagnostics follow the tables in document order and the rows in table order.
    return out;
}

}  // namespace vellumo::check
