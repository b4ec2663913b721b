#pragma once

// The protocol's small shapes (Position, Range, Location, TextEdit, Hover
// contents) as JSON, shared by the features.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lsp/text_lines.hpp"

namespace vellumo::cli::lsp::features {

[[nodiscard]] nlohmann::json position_json(TextPosition position);
[[nodiscard]] nlohmann::json range_json(TextRange range);
[[nodiscard]] nlohmann::json location_json(const std::string& uri, TextRange range);
[[nodiscard]] nlohmann::json text_edit_json(TextRange range, std::string_view new_text);
// A Hover whose contents are Markdown, over `range`.
[[nodiscard]] nlohmann::json markdown_hover(std::string markdown, TextRange range);

// A Range given by the client, or none when it is not one.
[[nodiscard]] std::optional<TextRange> range_from_json(const nlohmann::json& range);

// Text shown in Markdown as written: the characters Markdown would read as
// markup are escaped.
[[nodiscard]] std::string markdown_escaped(std::string_view text);

}  // namespace vellumo::cli::lsp::features
