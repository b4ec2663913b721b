/*
 * Picks the pair of target keys that gives the range of blocks to wrap. Pairs are tried in a fixed
 * order through member pointers, and both keys of a pair must be set, so a target with only
 * start_block and end_node gives no range.
 */
#include "block_range.hpp"

#include <array>
#include <utility>

namespace vellumo::inject {

std::optional<BlockRange> select_block_range(const TargetSpec& target) {
    using Position = std::optional<std::uint64_t> TargetSpec::*;
    constexpr std::array<std::pair<Position, Position>, 4> pairs{{
        {&TargetSpec::start_block, &TargetSpec::end_block},
        {&TargetSpec::from_block, &TargetSpec::to_block},
        {&TargetSpec::start_node, &TargetSpec::end_node},
        {&TargetSpec::from_node, &TargetSpec::to_node},
    }};
    for (const auto& [first, last] : pairs)
        if ((target.*first) && (target.*last)) return BlockRange{*(target.*first), *(target.*last)};
    return std::nullopt;
}

}  // namespace vellumo::inject
