#include "diagnostics_json.hpp"

namespace vellumo::cli::lsp {

using nlohmann::json;

namespace {

json position_json(TextPosition position) { return {{"line", position.line}, {"character", position.character}}; }

TextPosition place_in(const TextLines* lines, check::Position place) {
    if (lines) return lines->from_place(place);
    if (place.line == 0) return {};
    return {place.line - 1, place.column > 0 ? place.column - 1 : 0};
}

int severity_number(check::Severity severity) {
    switch (severity) {
        case check::Severity::error: return 1;
        case check::Severity::warning: return 2;
        case check::Severity::note: return 3;
    }
    return 3;
}

}  // namespace

json diagnostic_json(const check::Diagnostic& diagnostic, const TextLines* lines) {
    const TextPosition start = place_in(lines, diagnostic.start);
    // Without a known end the rest of the line is marked, so that every
    // editor has something to underline.
    TextPosition end = diagnostic.end ? place_in(lines, *diagnostic.end) : start;
    if (!diagnostic.end && lines) end = lines->line_range(start.line).end;
    if (end.line < start.line || (end.line == start.line && end.character <= start.character))
        end = {start.line, start.character + 1};
    std::string message = diagnostic.message;
    if (!diagnostic.hint.empty()) message += "\nhint: " + diagnostic.hint;
    return {{"range", {{"start", position_json(start)}, {"end", position_json(end)}}},
            {"severity", severity_number(diagnostic.severity)},
            {"code", diagnostic.code},
            {"source", "vellumo"},
            {"message", std::move(message)}};
}

}  // namespace vellumo::cli::lsp
