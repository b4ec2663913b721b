#pragma once

// A SIDECAR file read line by line, as far as an editor's features need it
// while the text is being typed and may not be YAML yet: the key a line
// writes, its value, and the mapping the line belongs to by its indentation.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/text_lines.hpp"

namespace vellumo::cli::lsp::features {

// One line of block-style YAML: "  - key: value  # comment".
struct YamlLine {
    bool meaningful = false;      // neither blank nor only a comment
    bool item = false;            // starts a sequence item ("- ")
    std::size_t indent = 0;       // bytes of leading spaces
    std::size_t key_column = 0;   // byte where the key (or the item's value) starts
    std::string_view key;         // empty when the line writes no "key:"
    std::size_t value_begin = 0;  // bytes of the value after "key:" (quotes included),
    std::size_t value_end = 0;    // a comment and trailing spaces excluded
};

[[nodiscard]] YamlLine read_yaml_line(std::string_view line);

// A scalar as written, without its quotes.
[[nodiscard]] std::string_view unquoted(std::string_view value);

// The block mapping that a key at `column` on line `line` belongs to.
struct MappingContext {
    std::string parent_key;           // the key whose value the mapping is; "" at the top level
    bool in_item = false;             // the mapping is an item of a sequence
    std::string sequence_key;         // then the key whose value that sequence is
    std::vector<std::string> keys;    // the keys the mapping writes already, the line's own excluded
    std::optional<std::string> type;  // the value of its `type` key
};

[[nodiscard]] MappingContext mapping_at(const TextLines& lines, std::size_t line, std::size_t column);

}  // namespace vellumo::cli::lsp::features
