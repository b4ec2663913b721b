#pragma once

// The content of one section: paragraphs, bullet lists and ordered lists.

#include <cstddef>
#include <string_view>
#include <vector>

#include "body_view.hpp"
#include "vellumo/ast/document.hpp"
#include "vellumo/error.hpp"

namespace vellumo::parser {

struct SectionBlocks {
    std::vector<ast::Node> blocks;
    std::size_t end = 0;  // the next heading line, or the number of lines
};

// Reads from line `first` up to the next heading line or the end of the source.
// `number` is the section number as written; it is part of every block id.
Result<SectionBlocks> parse_section_blocks(const BodyView& body, std::size_t first, std::string_view number);

}  // namespace vellumo::parser
