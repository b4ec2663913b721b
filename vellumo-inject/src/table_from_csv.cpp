#include "table_from_csv.hpp"

#include "vellumo/internal/text.hpp"

namespace vellumo::inject {
namespace {

// The lines of `csv`, split at line feeds; a carriage return before a line
// feed belongs to the line ending.
std::vector<std::string_view> split_lines(std::string_view csv) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= csv.size()) {
        const std::size_t end = csv.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(csv.substr(start));  // a final line without a line feed still counts
            break;
        }
        std::string_view line = csv.substr(start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> split_cells(std::string_view line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        cells.emplace_back(text::trim(line.substr(start, comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return cells;
}

}  // namespace

std::string table_rows_text(const std::vector<std::vector<std::string>>& rows) {
    std::string out;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (r > 0) out += '\n';
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            if (c > 0) out += ',';
            out += rows[r][c];
        }
    }
    return out;
}

Result<CsvTable> table_from_csv(std::string_view csv) {
    CsvTable table;
    bool have_header = false;
    std::vector<std::vector<std::string>> body;
    for (std::string_view line : split_lines(csv)) {
        if (text::is_blank(line)) continue;
        if (!have_header) {
            table.columns = split_cells(line);
            have_header = true;
        } else {
            body.push_back(split_cells(line));
        }
    }
    if (!have_header) return fail("CSV is empty");
    table.data_source = table_rows_text(body);
    return table;
}

}  // namespace vellumo::inject
