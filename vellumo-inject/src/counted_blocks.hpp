#pragma once

// The kinds of block that the counting selectors (before_paragraph,
// after_paragraph, after_list, after_note) count among a section's children.

#include <optional>

#include "vellumo/ast/document.hpp"

namespace vellumo::inject {

enum class CountedKind { paragraph, list, note_admonition };
inline constexpr std::size_t counted_kind_count = 3;

// The counted kind of a block, or none: paragraphs; bullet and ordered lists
// alike; admonitions whose level reads "note" in any ASCII letter case.
std::optional<CountedKind> counted_kind(const ast::Node& node);

// The kind's name in messages: "paragraph", "list", "note admonition".
const char* kind_word(CountedKind kind);

}  // namespace vellumo::inject
