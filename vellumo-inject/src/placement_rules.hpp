#pragma once

// The placement rules behind insert_at_target and friends, on any
// representation of a section's children.

#include <cstdint>
#include <ostream>

#include "section_children.hpp"
#include "vellumo/error.hpp"
#include "vellumo/inject/sidecar_model.hpp"

namespace vellumo::inject {

[[nodiscard]] Result<void> place_at_target(EditedSection section, ast::Node node, const TargetSpec& target, bool strict,
                                           std::ostream& warnings);
[[nodiscard]] Result<void> place_after_block(EditedSection section, ast::Node node, std::uint64_t block, bool strict,
                                             std::ostream& warnings);
[[nodiscard]] Result<void> place_admonition_at_target(EditedSection section, ast::Node node, const TargetSpec& target,
                                                      bool strict, std::ostream& warnings);

}  // namespace vellumo::inject
