#include "vellumo/ast/json_writer.hpp"
#include "vellumo/check.hpp"

namespace vellumo::check {

namespace {

// An unknown line shows as the file's first: editors and CI annotations need one.
std::size_t shown_line(const Position& position) { return position.line == 0 ? 1 : position.line; }
std::size_t shown_column(const Position& position) { return position.line == 0 ? 1 : position.column; }

}  // namespace

std::string format_text(const std::vector<Diagnostic>& diagnostics,
                        const std::function<std::string(const std::filesystem::path&)>& show_path) {
    std::string out;
    for (const Diagnostic& d : diagnostics) {
        out += show_path(d.file) + ":" + std::to_string(shown_line(d.start)) + ":" +
               std::to_string(shown_column(d.start)) + ": " + std::string(severity_name(d.severity)) + ": " +
               d.message + " [" + d.code + "]\n";
        if (!d.hint.empty()) out += "  hint: " + d.hint + "\n";
    }
    return out;
}

std::string format_json(const std::vector<Diagnostic>& diagnostics,
                        const std::function<std::string(const std::filesystem::path&)>& show_path) {
    std::string out = "[";
    const auto field = [&out](std::string_view name, bool first = false) {
        out += first ? "\n  {\n    \"" : ",\n    \"";
        out += name;
        out += "\": ";
    };
    const auto optional_number = [&out](const std::optional<Position>& end, std::size_t Position::*member) {
        out += end ? std::to_string((*end).*member) : "null";
    };
    for (std::size_t i = 0; i < diagnostics.size(); ++i) {
        const Diagnostic& d = diagnostics[i];
        if (i > 0) out += ",";
        field("file", true);
        ast::append_json_string(out, show_path(d.file));
        field("line");
        out += std::to_string(shown_line(d.start));
        field("column");
        out += std::to_string(shown_column(d.start));
        field("end_line");
        optional_number(d.end, &Position::line);
        field("end_column");
        optional_number(d.end, &Position::column);
        field("severity");
        ast::append_json_string(out, severity_name(d.severity));
        field("code");
        ast::append_json_string(out, d.code);
        field("message");
        ast::append_json_string(out, d.message);
        field("hint");
        ast::append_json_string(out, d.hint);
        out += "\n  }";
    }
    out += diagnostics.empty() ? "]\n" : "\n]\n";
    return out;
}

}  // namespace vellumo::check
