#pragma once

#include <string_view>
#include <vector>

#include "vellumo/ast/document.hpp"

namespace vellumo::inject {

// The first section, in a depth-first pre-order walk over `nodes` and the
// children of sections, whose number equals `number` once trailing dots are
// stripped from both ("2.2." finds "2.2" and the other way round; nothing else
// is trimmed). Nodes other than sections are not looked into. Null when none
// matches.
ast::SectionNode* find_section(ast::NodeList& nodes, std::string_view number);
const ast::SectionNode* find_section(const ast::NodeList& nodes, std::string_view number);

}  // namespace vellumo::inject
