#pragma once

// Wrapping a range of a section's existing blocks into an admonition.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>

#include "vellumo/ast/document.hpp"
#include "vellumo/error.hpp"
#include "vellumo/inject/sidecar_model.hpp"

namespace vellumo::inject {

// First and last block position, both included.
struct BlockRange {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    friend bool operator==(const BlockRange&, const BlockRange&) = default;
};

// The range of the first complete pair among (start_block, end_block),
// (from_block, to_block), (start_node, end_node), (from_node, to_node); keys of
// different pairs never combine. None without a complete pair.
std::optional<BlockRange> select_block_range(const TargetSpec& target);

// Replaces the blocks of `range` with one admonition holding them, at the
// range's first position. Its level is the entry's `level` or the type's
// default, its render hints carry the entry's `title`, its id is the entry's
// `id` or "inj-{type}-{position}". A section without blocks or a range past the
// end: strict, an error; lenient, a warning and no change. A reversed range is
// an error in both modes.
[[nodiscard]] Result<void> wrap_block_range(ast::SectionNode& section, const InjectionSpec& entry, std::size_t position,
                                            BlockRange range, bool strict, std::ostream& warnings);

}  // namespace vellumo::inject
