#pragma once

#include <string_view>

#include "vellumo/ast/document.hpp"
#include "vellumo/error.hpp"

namespace vellumo::parser {

// Validates a TEXT source (already known to be UTF-8) and builds the BASE AST.
// The first violation ends the parse; the error holds only its message.
Result<ast::Document> parse_document(std::string_view source);

}  // namespace vellumo::parser
