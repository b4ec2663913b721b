#pragma once

// Helpers shared by the parser tests.

#include <string>
#include <string_view>

#include "vellumo/ast/document.hpp"

namespace vellumo::parser::testing {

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
