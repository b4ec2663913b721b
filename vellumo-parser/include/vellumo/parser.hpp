#pragma once

// The TEXT parser: a source gives the BASE AST.

#include "vellumo/ast/document.hpp"
#include "vellumo/error.hpp"

namespace vellumo::parser {

// Validates a TEXT source and builds the BASE AST. The first violation ends the
// parse; the error holds only its message, with no causes. The tree keeps the
// source: its paragraph and list item texts are parts of it (a std::string
// given here becomes the tree's own).
//
// The source is expected to be UTF-8 (the command line validates it when it
// reads the file). Other bytes do not reach the patterns: once every line has
// passed the line rules, the first line that is not UTF-8 fails with
// "Line {N}: Invalid UTF-8 byte sequence.". Should the regular-expression
// engine itself fail (for example by exhausting its match limit), the parse
// fails with "Line {N}: Could not match the {name} pattern: {engine's
// reason}." ("Cover validation error: " instead of the line for the version
// and language values) rather than treating the text as unmatched.
[[nodiscard]] Result<ast::Document> parse_document(const ast::SharedText& source);

}  // namespace vellumo::parser
