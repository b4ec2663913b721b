#pragma once

// Bullet lists: up to three levels, nested by two-space indentation steps.

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "block_read.hpp"
#include "body_view.hpp"
#include "vellumo/ast/document.hpp"
#include "vellumo/error.hpp"

namespace vellumo::parser {

inline constexpr std::size_t max_bullet_level = 2;  // levels 0, 1 and 2

// One line of a bullet list before nesting. Its position is its index among the
// list's records.
struct BulletRecord {
    std::string_view text;
    std::size_t level = 0;
    std::size_t line_index = 0;
};

// The section number as written and the list's index among the section's
// lists, which together name the items.
struct BulletListOwner {
    std::string_view number;
    std::size_t list = 0;
};

struct BulletItems {
    std::vector<ast::ListItemNode> items;
    std::size_t position = 0;  // the first record not consumed
};

// Builds the items of `level` from the record at `position` on, each with the
// deeper records right below it as children, and stops at the first record of a
// lower level. A record deeper than `level` where an item of `level` is due is
// an invalid structure. The recursion is at most three calls deep.
Result<BulletItems> build_bullet_items(std::span<const BulletRecord> records, std::size_t level,
                                       std::size_t position, const BulletListOwner& owner);

// Reads the bullet list whose first item is on line `first`: the run of
// bullet lines from there. Every line's indentation is tested before the
// items are nested.
Result<BlockRead> read_bullet_list(const BodyView& body, std::size_t first, std::string_view number,
                                   std::size_t list);

}  // namespace vellumo::parser
