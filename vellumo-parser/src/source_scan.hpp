#pragma once

// One pass over the source: where its lines start, the first line holding a
// tab or a carriage return, and the first line that is not UTF-8.

#include <cstddef>
#include <limits>
#include <string_view>

#include "vellumo/ast/arena.hpp"

namespace vellumo::parser {

inline constexpr std::size_t no_line = std::numeric_limits<std::size_t>::max();

struct SourceScan {
    std::size_t first_control_line = no_line;  // the first line holding a tab or a carriage return
    std::size_t first_invalid_line = no_line;  // the first line that is not well-formed UTF-8
};

// The number of line feeds in `source`.
std::size_t count_line_feeds(std::string_view source);

// Appends where every line of `source` starts (0 first, then after each line
// feed) to `starts`, and notes the first line of each kind above. A line feed
// is never part of a multi-byte sequence, so the line of the first malformed
// byte is the first line that is not UTF-8 on its own.
SourceScan scan_source(std::string_view source, ast::ArenaVector<std::size_t>& starts);

}  // namespace vellumo::parser
