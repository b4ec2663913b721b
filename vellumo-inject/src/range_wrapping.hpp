#pragma once

// The wrapping rule behind wrap_block_range, on any representation of a
// section's children.

#include <cstddef>
#include <ostream>

#include "section_children.hpp"
#include "vellumo/error.hpp"
#include "vellumo/inject/block_range.hpp"

namespace vellumo::inject {

[[nodiscard]] Result<void> wrap_range(EditedSection section, const InjectionSpec& entry, std::size_t position,
                                      BlockRange range, bool strict, std::ostream& warnings);

}  // namespace vellumo::inject
