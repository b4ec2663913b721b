#pragma once

// Builds a document tree from fuzz bytes: every node kind, every optional field
// present or absent, render hints of every value kind (including NaN, the
// infinities, -0.0 and extreme magnitudes) nested in arrays and objects. All
// texts are valid UTF-8, as in any tree the stages produce.

#include "byte_reader.hpp"
#include "vellumo/ast/document.hpp"

namespace vellumo::fuzz {

ast::Document decode_document(ByteReader& reader);

}  // namespace vellumo::fuzz
