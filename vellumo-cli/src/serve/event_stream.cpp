#include "serve/event_stream.hpp"

namespace vellumo::cli::serve {

namespace {

void append_data_lines(std::string& out, std::string_view text) {
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find_first_of("\r\n", start);
        out += "data: ";
        out += text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        out += '\n';
        if (end == std::string_view::npos) return;
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
}

}  // namespace

std::string_view event_name(BuildEventKind kind) {
    switch (kind) {
        case BuildEventKind::page: return "page";
        case BuildEventKind::report: return "report";
        case BuildEventKind::fragment: return "fragment";
    }
    return "page";
}

std::string format_event(const BuildEvent& event) {
    const std::string number = std::to_string(event.build);
    std::string out;
    if (event.kind != BuildEventKind::report && !event.warnings.empty()) {
        out = "id: " + number + "\nevent: warnings\n";
        std::string_view lines = event.warnings;
        if (lines.ends_with('\n')) lines.remove_suffix(1);  // no empty line after the last warning
        append_data_lines(out, lines);
        out += '\n';
    }
    out += "id: " + number + "\nevent: ";
    out += event_name(event.kind);
    out += '\n';
    append_data_lines(out,
                      event.kind == BuildEventKind::page ? std::string_view(number) : std::string_view(event.text));
    out += '\n';
    return out;
}

std::string format_stream_start() { return "retry: 1000\n\n"; }

std::string format_heartbeat() { return ": still here\n\n"; }

}  // namespace vellumo::cli::serve
