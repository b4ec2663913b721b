#pragma once

#include <string>
#include <string_view>

#include "vellumo/ast/document.hpp"

namespace vellumo::render {

// The id of a section element (not yet escaped): slugify(node_id), or
// slugify(number + "-" + title) when the node_id is empty.
std::string section_anchor(const ast::SectionNode& section);

// ASCII letters lowercased; digits, "-" and "_" kept; "." and white space to
// "-"; everything else dropped; runs of "-" collapsed; "-" trimmed at both ends.
std::string slugify(std::string_view text);

}  // namespace vellumo::render
