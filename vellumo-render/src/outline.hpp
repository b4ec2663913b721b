#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "vellumo/ast/document.hpp"

namespace vellumo::render {

// The navigation tree of the document's top-level sections, nested by their
// levels, written in pieces.
void write_outline(const ast::NodeList& children, std::optional<std::uint8_t> max_depth,
                   const std::function<void(std::string_view)>& out);

}  // namespace vellumo::render
