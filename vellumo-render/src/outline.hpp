#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vellumo/ast/document.hpp"

namespace vellumo::render {

struct OutlineEntry {
    std::string label;   // number as written, " ", title
    std::string anchor;  // section_anchor of the section
    std::uint8_t level = 1;  // the section's level, 0 counted as 1
    std::vector<OutlineEntry> children;
};

// Nests the flat entries from `position` on under `level` (which may reach 256).
// Returns the entries of that level and the position where it stopped.
std::pair<std::vector<OutlineEntry>, std::size_t> build_outline_tree(const std::vector<OutlineEntry>& flat,
                                                                     unsigned level, std::size_t position);

// The navigation tree of the document's top-level sections.
std::string render_outline(const std::vector<ast::Node>& children, std::optional<std::uint8_t> max_depth);

}  // namespace vellumo::render
