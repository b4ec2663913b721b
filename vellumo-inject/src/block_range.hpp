#pragma once

// Wrapping a range of a section's existing blocks into an admonition.

#include <cstdint>
#include <optional>

#include "sidecar_model.hpp"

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

}  // namespace vellumo::inject
