#include "lsp/features/protocol_json.hpp"

namespace vellumo::cli::lsp::features {

using nlohmann::json;

json position_json(TextPosition position) { return {{"line", position.line}, {"character", position.character}}; }

json range_json(TextRange range) { return {{"start", position_json(range.start)}, {"end", position_json(range.end)}}; }

json location_json(const std::string& uri, TextRange range) { return {{"uri", uri}, {"range", range_json(range)}}; }

json text_edit_json(TextRange range, std::string_view new_text) {
    return {{"range", range_json(range)}, {"newText", std::string(new_text)}};
}

json markdown_hover(std::string markdown, TextRange range) {
    return {{"contents", {{"kind", "markdown"}, {"value", std::move(markdown)}}}, {"range", range_json(range)}};
}

namespace {

std::optional<TextPosition> position_from_json(const json& position) {
    if (!position.is_object()) return std::nullopt;
    const auto line = position.find("line");
    const auto character = position.find("character");
    if (line == position.end() || character == position.end() || !line->is_number_unsigned() ||
        !character->is_number_unsigned())
        return std::nullopt;
    return TextPosition{line->get<std::size_t>(), character->get<std::size_t>()};
}

}  // namespace

std::optional<TextRange> range_from_json(const json& range) {
    if (!range.is_object() || !range.contains("start") || !range.contains("end")) return std::nullopt;
    const auto start = position_from_json(range["start"]);
    const auto end = position_from_json(range["end"]);
    if (!start || !end) return std::nullopt;
    return TextRange{*start, *end};
}

std::string markdown_escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (std::string_view("\\`*_[]<>#|~").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

}  // namespace vellumo::cli::lsp::features
