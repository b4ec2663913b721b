#pragma once

// The result of the block readers of a section.

#include <cstddef>

#include "vellumo/ast/document.hpp"

namespace vellumo::parser {

// One block and the index of the line where reading continues.
struct BlockRead {
    ast::Node node;
    std::size_t next = 0;
};

}  // namespace vellumo::parser
