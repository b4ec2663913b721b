#pragma once

// Wrapping a range of a section's existing blocks into an admonition, on any
// representation of a section's children.

#include <cstddef>

#include "block_range.hpp"
#include "section_children.hpp"
#include "vellumo/error.hpp"
#include "warnings.hpp"

namespace vellumo::inject {

// Replaces the blocks of `range` with one admonition holding them, at the
// range's first position. Its level is the entry's `level` or the type's
// default, its render hints carry the entry's `title`, its id is the entry's
// `id` or "inj-{type}-{position}". A section without blocks or a range past the
// end: strict, an error; lenient, a warning and no change. A reversed range is
// an error in both modes.
[[nodiscard]] Result<void> wrap_range(EditedSection section, const InjectionSpec& entry, std::size_t position,
                                      BlockRange range, bool strict, const WarningReport& warnings);

}  // namespace vellumo::inject
