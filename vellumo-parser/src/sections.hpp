#pragma once

// The body: sections with their numbering rules, each holding its blocks.

#include <vector>

#include "body_view.hpp"
#include "vellumo/ast/document.hpp"
#include "vellumo/error.hpp"

namespace vellumo::parser {

// Reads from the body start to the last line and returns every section, of
// every level, as a flat list in document order; numbers and levels carry the
// hierarchy. Anything but blank lines before the first heading line is content
// outside sections.
Result<std::vector<ast::Node>> parse_body(const BodyView& body);

}  // namespace vellumo::parser
