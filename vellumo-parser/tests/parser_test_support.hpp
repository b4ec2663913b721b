#pragma once

// Helpers shared by the parser tests.

#include <string>
#include <string_view>

#include "vellumo/ast/document.hpp"

namespace vellumo::parser::testing {

// A valid front matter (title, Author, Version) above `body`. It ends with a
// blank line, so a body that begins with a heading line starts the body. The
// body's first line is line 6.
std::string with_front_matter(std::string_view body);

// The parse error's message, or "<no error>" when the source parses. Also
// checks that the error carries no causes.
std::string parse_error(std::string_view source);

// The body of a parsed document as an indented outline, one node per line:
//   section 1. "Title" level=1 id=sec-1 line=5
//     paragraph p-1.-0 "text"
//     bullet_list bl-1.-0
//       item li-1.-b0-0 "text"
// or the parse error's message.
std::string outline(std::string_view source);

}  // namespace vellumo::parser::testing
