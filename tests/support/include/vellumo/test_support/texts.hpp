#pragma once

// Texts and parsed documents that many tests build their inputs from.

#include <cstddef>
#include <string>
#include <string_view>

#include "vellumo/ast/document.hpp"

namespace vellumo::test_support {

// `piece` written `count` times.
std::string repeated(std::string_view piece, std::size_t count);

// A TEXT source of `body` below the smallest valid front matter: the title
// `title`, a blank line, the Author and Version cover lines and a blank line,
// so that `body` starts on line 6.
std::string with_front_matter(std::string_view body, std::string_view title = "Title");

// The tree of a source that must parse; throws SupportError with the parser's
// message when it does not.
ast::Document parse_or_throw(std::string_view source);

}  // namespace vellumo::test_support
