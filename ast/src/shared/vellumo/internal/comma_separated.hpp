#pragma once

// The one reader of a table's comma-separated rows, shared by the injector
// (a `csv` entry) and the renderer (a table's data source). Internal to the
// project's libraries and programs; not installed.

#include <string_view>
#include <vector>

#include "vellumo/internal/text.hpp"

namespace vellumo::text {

// The non-blank lines of `text`, each split at every comma into cells trimmed
// of white space. There are no quoting rules: a comma always separates. Lines
// end at line feeds; a carriage return before a line feed belongs to the line
// ending. The cells are views of `text`.
inline std::vector<std::vector<std::string_view>> comma_separated_rows(std::string_view text) {
    std::vector<std::vector<std::string_view>> rows;
    while (!text.empty()) {
        const std::size_t feed = text.find('\n');
        std::string_view line = text.substr(0, feed);
        text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);
        if (feed != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        if (is_blank(line)) continue;
        std::vector<std::string_view> cells;
        for (std::size_t start = 0;;) {
            const std::size_t comma = line.find(',', start);
            cells.push_back(trim(line.substr(start, comma - start)));
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

}  // namespace vellumo::text
