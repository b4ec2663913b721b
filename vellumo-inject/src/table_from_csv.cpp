/*
 * Splits comma-separated text into rows, takes the first row as the column names and joins the
 * remaining rows back into the data source text with table_rows_text.
 */
#include "table_from_csv.hpp"

#include "vellumo/internal/comma_separated.hpp"
#include "vellumo/internal/messages.hpp"

namespace vellumo::inject {

std::string table_rows_text(const std::vector<std::vector<std::string>>& rows) {
    std::string out;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Separators go only between rows and between cells, for example {{"a","b"},{"c"}} gives
        // "a,b\nc".
        if (r > 0) out += '\n';
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            if (c > 0) out += ',';
            out += rows[r][c];
        }
    }
    return out;
}

Result<CsvTable> table_from_csv(std::string_view csv) {
    const auto rows = text::comma_separated_rows(csv);
    if (rows.empty()) return fail(ErrorKind::sidecar, messages::inject::empty_csv);
    CsvTable table;
    table.columns.assign(rows.front().begin(), rows.front().end());
    std::vector<std::vector<std::string>> body;
    // Rows is non-empty here, so size() - 1 cannot wrap; a header row alone leaves an empty data
    // source.
    body.reserve(rows.size() - 1);
    for (auto row = rows.begin() + 1; row != rows.end(); ++row) body.emplace_back(row->begin(), row->end());
    table.data_source = table_rows_text(body);
    return table;
}

}  // namespace vellumo::inject
