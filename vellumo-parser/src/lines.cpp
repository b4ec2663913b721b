// Lines: source splitting, the line rules (tab, CR, trailing space, length, UTF-8) and the body boundary.

#include "lines.hpp"

#include "sections.hpp"  // the heading-line rule, which the body boundary uses
#include "vellumo/internal/text.hpp"

namespace vellumo::parser {

// The source lines.

SourceLines::SourceLines(std::string_view source)
    : source_(source), starts_(ast::ArenaAllocator<std::size_t>(std::make_shared<ast::Arena>())) {
    // Counted first so that the array takes one block of its arena.
    starts_.reserve(count_line_feeds(source) + 1);
    scan_ = scan_source(source, starts_);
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

// A line of at most max_line_length bytes cannot hold more code points than
// that, so only longer lines are counted.
bool is_too_long(std::string_view line) {
    return line.size() > max_line_length && text::count_code_points(line) > max_line_length;
}

}  // namespace

Result<void> check_line_rules(const SourceLines& lines) {
    // The lines before the first with a tab or a carriage return have neither.
    const std::size_t control_line = lines.scan().first_control_line;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string_view line = lines[index];
        if (line.empty()) continue;
        if (index == control_line) {
            const bool tab = line.find('\t') != std::string_view::npos;
            return fail_at_line(index, tab ? messages::source::tab : messages::source::carriage_return);
        }
        if (line.back() == ' ') return fail_at_line(index, messages::source::trailing_whitespace);
        if (is_too_long(line)) return fail_at_line(index, messages::source::line_too_long);
    }
    return {};
}

Result<void> check_utf8(const SourceLines& lines) {
    const std::size_t invalid_line = lines.scan().first_invalid_line;
    if (invalid_line == no_line) return {};
    return fail_at_line(invalid_line, messages::source::invalid_utf8);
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
