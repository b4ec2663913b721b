// Lines: source splitting, the line rules (tab, CR, trailing space, length, UTF-8) and the body boundary.

#include "lines.hpp"

#include "sections.hpp"  // the heading-line rule, which the body boundary uses
#include "vellumo/internal/text.hpp"

namespace vellumo::parser {

// The source lines.

SourceLines::SourceLines(std::string_view source)
    : source_(source), starts_(ast::ArenaAllocator<std::size_t>(std::make_shared<ast::Arena>())) {
    // Counted first so that the array takes one block of its arena.
    std::size_t line_count = 1;
    for (std::size_t feed = source.find('\n'); feed != std::string_view::npos; feed = source.find('\n', feed + 1))
        ++line_count;
    starts_.reserve(line_count);
    starts_.push_back(0);
    for (std::size_t feed = source.find('\n'); feed != std::string_view::npos; feed = source.find('\n', feed + 1))
        starts_.push_back(feed + 1);
}

SourceLines split_lines(std::string_view source) { return SourceLines(source); }

std::string line_message(std::size_t index, std::string_view text) {
    std::string message = messages::fill(messages::source::line_prefix, index + 1);
    message += text;
    return message;
}

std::string_view joined_lines(const SourceLines& lines, std::size_t first, std::size_t last) {
    const char* begin = lines[first].data();
    const char* end = lines[last].data() + lines[last].size();
    return {begin, static_cast<std::size_t>(end - begin)};
}

bool begins_with_space(std::string_view line) { return !line.empty() && line.front() == ' '; }

// The line rules.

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
        if (contains(line, '\t')) return fail_at_line(index, messages::source::tab);
        if (contains(line, '\r')) return fail_at_line(index, messages::source::carriage_return);
        if (line.back() == ' ') return fail_at_line(index, messages::source::trailing_whitespace);
        if (is_too_long(line)) return fail_at_line(index, messages::source::line_too_long);
    }
    return {};
}

Result<void> check_utf8(std::string_view source, const SourceLines& lines) {
    if (text::is_valid_utf8(source)) return {};
    // A line feed is never part of a multi-byte sequence, so the text is valid
    // exactly when every line is.
    for (std::size_t index = 0; index < lines.size(); ++index)
        if (!text::is_valid_utf8(lines[index])) return fail_at_line(index, messages::source::invalid_utf8);
    return {};
}

// The body boundary.

BodyBoundary find_body_boundary(const SourceLines& lines) {
    // Before the body start is known, the heading-line rule with a body start of
    // 0 asks exactly for this: line 0 matching above a blank line, or a later
    // line matching with blank lines on both sides.
    constexpr std::size_t no_body_start_yet = 0;
    for (std::size_t index = 0; index < lines.size(); ++index)
        if (is_heading_line(lines, index, no_body_start_yet)) return BodyBoundary{index, index};
    return BodyBoundary{lines.size(), 0};
}

}  // namespace vellumo::parser
