#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vellumo/error.hpp"

namespace vellumo::inject {

// A table's column names and its body as stored in a table node's data source.
struct CsvTable {
    std::vector<std::string> columns;
    std::string data_source;
    friend bool operator==(const CsvTable&, const CsvTable&) = default;
};

// The data source text of table rows: cells joined with ",", rows with a line
// feed, no line feed at the end. Cells are neither trimmed nor quoted.
std::string table_rows_text(const std::vector<std::vector<std::string>>& rows);

// Reads comma-separated text without quoting rules: the first non-blank line
// gives the column names, the later non-blank lines the body; every cell is
// trimmed of white space. Fails with "CSV is empty" when no line is non-blank.
[[nodiscard]] Result<CsvTable> table_from_csv(std::string_view csv);

}  // namespace vellumo::inject
