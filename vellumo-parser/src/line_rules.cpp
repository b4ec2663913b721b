#include "line_rules.hpp"

#include "vellumo/text.hpp"

namespace vellumo::parser {

namespace {

bool contains(std::string_view line, char byte) { return line.find(byte) != std::string_view::npos; }

// A line of at most max_line_length bytes cannot hold more code points than
// that, so only longer lines are counted.
bool is_too_long(std::string_view line) {
    return line.size() > max_line_length && text::count_code_points(line) > max_line_length;
}

}  // namespace

Result<void> check_line_rules(const SourceLines& lines) {
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string_view line = lines[index];
        if (line.empty()) continue;
        if (contains(line, '\t')) return fail_at_line(index, "Tab character is forbidden (spaces only).");
        if (contains(line, '\r')) return fail_at_line(index, "Windows-style CR characters are forbidden.");
        if (line.back() == ' ') return fail_at_line(index, "Trailing whitespace is forbidden.");
        if (is_too_long(line)) return fail_at_line(index, "Maximum line length is 10_000 characters.");
    }
    return {};
}

Result<void> check_utf8(std::string_view source, const SourceLines& lines) {
    if (text::is_valid_utf8(source)) return {};
    // A line feed is never part of a multi-byte sequence, so the text is valid
    // exactly when every line is.
    for (std::size_t index = 0; index < lines.size(); ++index)
        if (!text::is_valid_utf8(lines[index])) return fail_at_line(index, "Invalid UTF-8 byte sequence.");
    return {};
}

}  // namespace vellumo::parser
