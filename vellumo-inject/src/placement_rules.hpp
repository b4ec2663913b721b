#pragma once

// Placing a new block among a section's children, on any representation of
// them. Positions count direct children only, from 0. On an error the node is
// discarded and the section is left unchanged; in lenient mode the section
// always gains the block.

#include <cstdint>

#include "section_children.hpp"
#include "sidecar_model.hpp"
#include "vellumo/error.hpp"
#include "warnings.hpp"

namespace vellumo::inject {

// The first selector present decides, in this order: `prepend` (position 0),
// `after_block`, `before_paragraph`, `after_paragraph`, `after_list`,
// `after_note`; without any, the block is appended. A counted block that does
// not exist is "target {kind} #{n} not found in section {number}": strict, an
// error; lenient, a warning ending in "; appending", and the block is appended.
[[nodiscard]] Result<void> place_at_target(EditedSection section, ast::Node node, const TargetSpec& target, bool strict,
                                           const WarningReport& warnings);

// Inserts right after block `block`. Past the last block: strict, the
// "after_block={} is out of range ..." error; lenient, a warning and an append.
[[nodiscard]] Result<void> place_after_block(EditedSection section, ast::Node node, std::uint64_t block, bool strict,
                                             const WarningReport& warnings);

// The placement of a new admonition: `after_block` is honoured before
// `prepend`; otherwise as place_at_target.
[[nodiscard]] Result<void> place_admonition_at_target(EditedSection section, ast::Node node, const TargetSpec& target,
                                                      bool strict, const WarningReport& warnings);

}  // namespace vellumo::inject
