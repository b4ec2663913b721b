// Formatting a source: only what cannot change what it means and what the
// line rules reject anyway. Trailing spaces and tabs go, CR LF becomes LF,
// and a leading byte order mark goes; nothing else is touched.

#include "lsp/features.hpp"
#include "lsp/features/protocol_json.hpp"

namespace vellumo::cli::lsp {

namespace {

using features::text_edit_json;
using nlohmann::json;

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// The length of `line` without its trailing spaces and tabs.
std::size_t trimmed_length(std::string_view line) {
    const std::size_t kept = line.find_last_not_of(" \t");
    return kept == std::string_view::npos ? 0 : kept + 1;
}

}  // namespace

json formatting(const DocumentContext& document) {
    json edits = json::array();
    if (document.role != DocumentRole::source) return edits;
    const TextLines& lines = document.lines;
    const std::string_view text = document.text;
    const bool has_mark = text.starts_with(byte_order_mark);
    if (has_mark) edits.push_back(text_edit_json({{0, 0}, {0, 1}}, ""));
    for (std::size_t line = 0; line < lines.line_count(); ++line) {
        const std::string_view content = lines.line(line);
        const std::size_t line_start = lines.offset_of({line, 0});
        const std::size_t line_end = line_start + content.size();
        const bool crlf = text.substr(line_end).starts_with("\r\n");
        // The mark is removed on its own: trimming never reaches into it.
        const std::size_t keep_from = line == 0 && has_mark ? byte_order_mark.size() : 0;
        const std::size_t kept = std::max(trimmed_length(content), keep_from);
        if (kept == content.size() && !crlf) continue;
        const TextPosition from = lines.position_of(line_start + kept);
        const TextPosition to = crlf ? TextPosition{line + 1, 0} : lines.position_of(line_end);
        edits.push_back(text_edit_json({from, to}, crlf ? "\n" : ""));
    }
    return edits;
}

}  // namespace vellumo::cli::lsp
