#pragma once

#include <cstddef>
#include <string_view>

#include "block_read.hpp"
#include "body_view.hpp"
#include "vellumo/error.hpp"

namespace vellumo::parser {

// Reads the paragraph that starts on line `first`: that line and the lines
// below it up to a blank line, a bullet item or an ordered item. Its text is
// the lines joined with "\n", trimmed. `paragraph` is its index in the section.
Result<BlockRead> read_paragraph(const BodyView& body, std::size_t first, std::string_view number,
                                 std::size_t paragraph);

}  // namespace vellumo::parser
