#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "vellumo/ast/document.hpp"
#include "vellumo/render.hpp"

namespace vellumo::render {

// The navigation tree of the document's top-level sections, nested by their
// levels, written in pieces, in the markup the settings choose.
void write_outline(const ast::NodeList& children, std::optional<std::uint8_t> max_depth,
                   const std::function<void(std::string_view)>& out, OutlineMarkup markup = OutlineMarkup::rows);

}  // namespace vellumo::render
