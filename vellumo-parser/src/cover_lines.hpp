#pragma once

// The cover lines of the front matter: metadata entries and free comments.

#include <cstddef>

#include "patterns.hpp"
#include "source_lines.hpp"
#include "vellumo/ast/document.hpp"
#include "vellumo/error.hpp"

namespace vellumo::parser {

// Reads lines [first, end) as cover lines and validates the result. The map
// holds the known keys under their stored spelling ("Author", "Comments",
// "Language", "Status", "Version") and the comment lines under "_comments".
Result<ast::TextMap> read_cover_lines(const SourceLines& lines, std::size_t first, std::size_t end,
                                      const Patterns& patterns);

}  // namespace vellumo::parser
