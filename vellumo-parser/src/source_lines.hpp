#pragma once

// The source split into lines, and the "Line {N}: " form of messages that name one.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "vellumo/error.hpp"

namespace vellumo::parser {

// Views into the source text, one per line. Every line feed ends a line and the
// text after the last one is one more line, so "" is one empty line and a final
// line feed leaves a final empty line. Carriage returns stay in the line.
using SourceLines = std::vector<std::string_view>;

SourceLines split_lines(std::string_view source);

// "Line {N}: " followed by `text`, N being the 1-based number of line `index`.
std::string line_message(std::size_t index, std::string_view text);

inline std::unexpected<Error> fail_at_line(std::size_t index, std::string_view text) {
    return fail(line_message(index, text));
}

// The lines first..last (both included) as one slice of the source: lines are
// adjacent in the source, so this is their text joined with "\n", without a copy.
std::string_view joined_lines(const SourceLines& lines, std::size_t first, std::size_t last);

bool begins_with_space(std::string_view line);

}  // namespace vellumo::parser
