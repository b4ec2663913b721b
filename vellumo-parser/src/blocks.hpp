#pragma once

// Blocks of a section: paragraphs, bullet lists (indentation, nesting) and ordered lists (sequence).

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "sections.hpp"
#include "vellumo/ast/document.hpp"
#include "vellumo/error.hpp"

namespace vellumo::parser {

// The result of the block readers of a section.

// One block and the index of the line where reading continues.
struct BlockRead {
    ast::Node node;
    std::size_t next = 0;
};

// The content of one section: paragraphs, bullet lists and ordered lists.

// Reads from line `first` up to the next heading line or the end of the source
// into `body.buffers.blocks`, and gives that line (or the number of lines).
// `number` is the section number as written; it is part of every block id.
[[nodiscard]] Result<std::size_t> parse_section_blocks(const BodyView& body, std::size_t first,
                                                       std::string_view number);

// Reads the paragraph that starts on line `first`: that line and the lines
// below it up to a blank line, a bullet item or an ordered item. Its text is
// the lines joined with "\n", trimmed. `paragraph` is its index in the section.
[[nodiscard]] Result<BlockRead> read_paragraph(const BodyView& body, std::size_t first, std::string_view number,
                                               std::size_t paragraph);

// Bullet lists: up to three levels, nested by two-space indentation steps.

inline constexpr std::size_t max_bullet_level = 2;  // levels 0, 1 and 2

// The body the list is read from (whose source the item texts share), and
// the section number as written and the list's index among the section's
// lists, which together name the items.
struct BulletListOwner {
    const BodyView& body;
    std::string_view number;
    std::size_t list = 0;
};

struct BulletItems {
    ast::ItemList items;       // in the document's arena
    std::size_t position = 0;  // the first record not consumed
};

// Builds the items of `level` from the record at `position` on, each with the
// deeper records right below it as children, and stops at the first record of a
// lower level. A record deeper than `level` where an item of `level` is due is
// an invalid structure. The recursion is at most three calls deep. The items
// are counted first, so that each list takes its place in the arena once.
[[nodiscard]] Result<BulletItems> build_bullet_items(std::span<const BulletRecord> records, std::size_t level,
                                                     std::size_t position, const BulletListOwner& owner);

// Reads the bullet list whose first item is on line `first`: the run of
// bullet lines from there. Every line's indentation is tested before the
// items are nested.
[[nodiscard]] Result<BlockRead> read_bullet_list(const BodyView& body, std::size_t first, std::string_view number,
                                                 std::size_t list);

// Reads the ordered list whose first item is on line `first`. Items stand at
// column 0 and count up from 1; a blank line or any line that is not an item
// ends the list. `list` is the list's index among the section's lists.
[[nodiscard]] Result<BlockRead> read_ordered_list(const BodyView& body, std::size_t first, std::string_view number,
                                                  std::size_t list);

}  // namespace vellumo::parser
