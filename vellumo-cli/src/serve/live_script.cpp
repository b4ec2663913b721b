#include "serve/live_script.hpp"

#include <algorithm>
#include <utility>

#include "vellumo/internal/text.hpp"

namespace vellumo::cli::serve {

namespace {

std::string escape_html(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

std::size_t last_body_end(std::string_view page) {
    constexpr std::string_view tag = "</body>";
    if (page.size() < tag.size()) return std::string_view::npos;
    for (std::size_t at = page.size() - tag.size() + 1; at-- > 0;) {
        const bool same = std::equal(tag.begin(), tag.end(), page.begin() + static_cast<std::ptrdiff_t>(at),
                                     [](char a, char b) { return a == text::ascii_lower(b); });
        if (same) return at;
    }
    return std::string_view::npos;
}

}  // namespace

std::string live_script(std::uint64_t build) {
    return "<script data-vellumo-live=\"" + std::to_string(build) + "\">\n" + std::string(live_preview_script) +
           "</script>\n";
}

ServedPage with_live_script(std::string page, std::uint64_t build) {
    const std::size_t at = std::min(last_body_end(page), page.size());
    return ServedPage{std::move(page), at, live_script(build)};
}

bool ServedPage::write_range(std::size_t offset, std::size_t length,
                             const std::function<bool(std::string_view)>& write) const {
    const std::string_view pieces[] = {std::string_view(page).substr(0, script_at), script,
                                       std::string_view(page).substr(script_at)};
    const std::size_t end = offset + std::min(length, size() - std::min(offset, size()));
    std::size_t piece_start = 0;
    for (const std::string_view piece : pieces) {
        const std::size_t piece_end = piece_start + piece.size();
        const std::size_t from = std::max(offset, piece_start);
        const std::size_t to = std::min(end, piece_end);
        if (from < to && !write(piece.substr(from - piece_start, to - from))) return false;
        piece_start = piece_end;
    }
    return true;
}

ServedPage report_page(std::string_view report, std::uint64_t build) {
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>Build failed</title>\n</head>\n<body>\n"
        "<pre id=\"vellumo-live-report\" role=\"alert\" style=\"margin:0;padding:1em 1.5em;background:#fff4f4;"
        "color:#5c0000;font:14px/1.45 ui-monospace,monospace;white-space:pre-wrap\">";
    page += escape_html(report);
    page += "</pre>\n</body>\n</html>\n";
    return with_live_script(std::move(page), build);
}

}  // namespace vellumo::cli::serve
