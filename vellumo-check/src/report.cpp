/*
 * Renders diagnostics as a report, either as text lines ("path:line:column: severity: message
 * [code]" plus an optional hint line) or as a JSON array of objects. Both writers build the text
 * in a PieceWriter, which hands it to the ReportSink in pieces of about 64 KiB. A piece is cut
 * only at the end of a diagnostic, and the writer's destructor sends the rest. The `format_`
 * functions collect all the pieces into one string.
 */
#include "vellumo/ast/json_writer.hpp"
#include "vellumo/check.hpp"

namespace vellumo::check {

namespace {

// An unknown line shows as the file's first: editors and CI annotations need one.
std::size_t shown_line(const Position& position) { return position.line == 0 ? 1 : position.line; }
// The column also becomes 1 when the line is unknown, so a line-0 position always shows as 1:1.
std::size_t shown_column(const Position& position) { return position.line == 0 ? 1 : position.column; }

// Collects the report's text and hands it on in pieces of about this size.
class PieceWriter {
public:
    // The sink is held by reference, so it must outlive the writer.
    explicit PieceWriter(const ReportSink& sink) : sink_(sink) {}
    PieceWriter(const PieceWriter&) = delete;
    PieceWriter& operator=(const PieceWriter&) = delete;
    // The destructor sends whatever is left when `write_text` or `write_json` returns, including
    // JSON's closing bracket.
    ~PieceWriter() { flush(); }

    std::string& text() { return text_; }
    // Ends a diagnostic: the text so far goes out once it is long enough.
    void next() {
        // The size is checked only between diagnostics, so a single long diagnostic can make a
        // piece larger than 64 KiB.
        if (text_.size() >= piece_size) flush();
    }
    void flush() {
        // An empty buffer is not sent, so a text report of no diagnostics calls the sink zero
        // times.
        if (!text_.empty()) sink_(text_);
        text_.clear();
    }

private:
    static constexpr std::size_t piece_size = std::size_t{64} * 1024;
    const ReportSink& sink_;
    std::string text_;
};

}  // namespace

void write_text(const std::vector<Diagnostic>& diagnostics, const PathShower& show_path, const ReportSink& sink) {
    PieceWriter writer(sink);
    std::string& out = writer.text();
    for (const Diagnostic& d : diagnostics) {
        out += show_path(d.file);
        out += ':';
        out += std::to_string(shown_line(d.start));
        out += ':';
        out += std::to_string(shown_column(d.start));
        out += ": ";
        out += severity_name(d.severity);
        out += ": ";
        out += d.message;
        out += " [";
        out += d.code;
        out += "]\n";
        if (!d.hint.empty()) {
            out += "  hint: ";
            out += d.hint;
            out += '\n';
        }
        writer.next();
    }
}

void write_json(const std::vector<Diagnostic>& diagnostics, const PathShower& show_path, const ReportSink& sink) {
    PieceWriter writer(sink);
    std::string& out = writer.text();
    out = "[";
    // The first field of each object opens it on a new line with two-space indentation, and every
    // later field is preceded by a comma.
    const auto field = [&out](std::string_view name, bool first = false) {
        out += first ? "\n  {\n    \"" : ",\n    \"";
        out += name;
        out += "\": ";
    };
    // A diagnostic without an end writes null for both end_line and end_column.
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
        writer.next();
    }
    // No diagnostics gives "[]\n", and otherwise the bracket closes on its own line.
    out += diagnostics.empty() ? "]\n" : "\n]\n";
}

std::string format_text(const std::vector<Diagnostic>& diagnostics, const PathShower& show_path) {
    std::string out;
    // Each piece is appended, so the result equals the concatenation of everything the sink
    // received.
    write_text(diagnostics, show_path, [&out](std::string_view piece) { out += piece; });
    return out;
}

std::string format_json(const std::vector<Diagnostic>& diagnostics, const PathShower& show_path) {
    std::string out;
    write_json(diagnostics, show_path, [&out](std::string_view piece) { out += piece; });
    return out;
}

}  // namespace vellumo::check
