#pragma once

// Lines: source splitting, the line rules (tab, CR, trailing space, length, UTF-8) and the body boundary.

#include <cstddef>
#include <string>
#include <string_view>

#include "source_scan.hpp"
#include "vellumo/ast/arena.hpp"
#include "vellumo/error.hpp"
#include "vellumo/internal/messages.hpp"

namespace vellumo::parser {

// The source split into lines, and the "Line {N}: " form of messages that name one.

// The lines of the source text, each a view into it. Every line feed ends a
// line and the text after the last one is one more line, so "" is one empty
// line and a final line feed leaves a final empty line. Carriage returns stay
// in the line. Only where each line starts is kept (a line ends one byte
// before the next starts): half the memory of a view per line, which for a
// large source is a tenth of its size at the parser's peak. The starts are
// in an arena of their own, which goes with them.
class SourceLines {
public:
    SourceLines() = default;
    explicit SourceLines(std::string_view source);

    [[nodiscard]] std::size_t size() const { return starts_.size(); }
    // What the line rules and the UTF-8 test need to know of the lines, found
    // while they were split.
    [[nodiscard]] const SourceScan& scan() const { return scan_; }
    [[nodiscard]] std::string_view operator[](std::size_t index) const {
        const std::size_t start = starts_[index];
        const std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] - 1 : source_.size();
        return source_.substr(start, end - start);
    }

private:
    std::string_view source_;
    ast::ArenaVector<std::size_t> starts_;
    SourceScan scan_;
};

SourceLines split_lines(std::string_view source);

// "Line {N}: " followed by `text`, N being the 1-based number of line `index`.
std::string line_message(std::size_t index, std::string_view text);

// A rule of the format broken on line `index`: `message` (which starts with
// "Line {N}: ") with N and then `values` filled in.
template <typename... Values>
[[nodiscard]] std::unexpected<Error> fail_at_line(std::size_t index, messages::Message message,
                                                  const Values&... values) {
    return fail(ErrorKind::source_rule, messages::fill(message, index + 1, values...));
}

// The lines first..last (both included) as one slice of the source: lines are
// adjacent in the source, so this is their text joined with "\n", without a copy.
std::string_view joined_lines(const SourceLines& lines, std::size_t first, std::size_t last);

bool begins_with_space(std::string_view line);

// The line rules: tests that every non-empty line passes before any structural
// rule runs, so a violation anywhere wins over every structural error.

// Longest line allowed, in code points.
inline constexpr std::size_t max_line_length = 10'000;

// Checks every line in order; the first failing test of the first failing line
// decides the message.
[[nodiscard]] Result<void> check_line_rules(const SourceLines& lines);

// The source must be UTF-8 for the line matchers to run. The command line only hands
// over validated text, so this names the first offending line for other callers.
Result<void> check_utf8(const SourceLines& lines);

// Where the front matter ends and the body begins.

struct BodyBoundary {
    std::size_t front_end = 0;   // the front matter is lines [0, front_end)
    std::size_t body_start = 0;  // the body reader starts here
};

// The first heading-like line with blank lines around it ends the front matter
// and starts the body. A first line that matches the heading pattern above a
// blank line leaves the front matter empty. Without such a line the front
// matter is the whole source and the body reader starts at line 0, where it
// meets content outside any section.
BodyBoundary find_body_boundary(const SourceLines& lines);

}  // namespace vellumo::parser
