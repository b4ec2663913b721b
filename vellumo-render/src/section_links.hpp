#pragma once

// The targets of section references in running text ("see Section 2.1").

#include "inline.hpp"
#include "vellumo/ast/document.hpp"
#include "vellumo/render.hpp"

namespace vellumo::render {

// Every section's number without its trailing dots, to its anchor; the first
// section of a number wins. Empty when the settings leave section references
// as text, or when sections are switched off and so have no anchors.
SectionAnchors collect_section_anchors(const ast::Document& document, const RenderConfig& config);

}  // namespace vellumo::render
