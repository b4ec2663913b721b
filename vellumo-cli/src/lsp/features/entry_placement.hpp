#pragma once

// Where a SIDECAR entry lands, in words: the section it targets and the
// block it follows or precedes, or the range it wraps, counted as the
// injector counts (the pins' replay of the injector's placement rules, so
// that blocks placed by earlier entries count where the injector counts them).

#include <string>

#include "vellumo/ast/document.hpp"
#include "vellumo/sidecar_outline.hpp"

namespace vellumo::cli::lsp::features {

// Markdown lines on where `entry` of `outline` lands in the BASE tree `base`.
[[nodiscard]] std::string describe_placement(const ast::Document& base, const inject::SidecarOutline& outline,
                                             const inject::OutlinedEntry& entry);

// The first `count` words of the text a reader recognises a block by, with
// "…" when there are more.
[[nodiscard]] std::string opening_words(const ast::Node& node, std::size_t count = 12);

}  // namespace vellumo::cli::lsp::features
