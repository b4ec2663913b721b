#pragma once

// The line rules: tests that every non-empty line passes before any structural
// rule runs, so a violation anywhere wins over every structural error.

#include "source_lines.hpp"
#include "vellumo/error.hpp"

namespace vellumo::parser {

// Longest line allowed, in code points.
inline constexpr std::size_t max_line_length = 10'000;

// Checks every line in order; the first failing test of the first failing line
// decides the message.
Result<void> check_line_rules(const SourceLines& lines);

// The source must be UTF-8 for the patterns to run. The command line only hands
// over validated text, so this names the first offending line for other callers.
Result<void> check_utf8(std::string_view source, const SourceLines& lines);

}  // namespace vellumo::parser
