#pragma once

#include <cstddef>
#include <string_view>

#include "block_read.hpp"
#include "body_view.hpp"
#include "vellumo/error.hpp"

namespace vellumo::parser {

// Reads the ordered list whose first item is on line `first`. Items stand at
// column 0 and count up from 1; a blank line or any line that is not an item
// ends the list. `list` is the list's index among the section's lists.
Result<BlockRead> read_ordered_list(const BodyView& body, std::size_t first, std::string_view number,
                                    std::size_t list);

}  // namespace vellumo::parser
