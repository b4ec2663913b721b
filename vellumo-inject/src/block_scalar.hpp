#pragma once

// Literal (|) and folded (>) block scalars decoded from the sidecar's own text.
//
// The YAML reader's scanner gets folded scalars wrong in two ways: with keep
// chomping (>+) it drops one trailing line break, and when the text ends in a
// line of spaces without a line feed it folds that line into a space ("a "
// where YAML 1.2 gives "a\n"). So the tree builder reads every block scalar a
// second time here, from the header at the scalar's position, and uses this
// value instead of the reader's.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vellumo::inject::yaml {

// The first position at or after `offset` that is not part of a node's
// properties (tags and anchors, in either order), nor white space, line breaks
// or comments between or after them. Gives `offset` itself when no property
// starts there.
std::size_t skip_node_properties(std::string_view text, std::size_t offset);

// The indentation of the block collection whose position the YAML reader
// reports at `offset`: the column of its first key or entry. The reader's
// position is that of the collection's properties when it has any; properties
// followed by a line break belong to the collection, which then starts on a
// later line, while properties on the line of the first key are the key's.
int block_collection_column(std::string_view text, std::size_t offset);

// The value of the block scalar whose header ('|' or '>', then the optional
// indentation and chomping indicators) starts at `header`, by the YAML 1.2
// rules, where `parent_indent` is the indentation of the block collection that
// holds it (0 or more). Gives nothing when no block scalar starts there, or
// when the text is one that YAML refuses (a tab or a carriage return where
// indentation belongs, leading empty lines indented deeper than the first text
// line): the reader's own value stands then.
std::optional<std::string> decode_block_scalar(std::string_view text, std::size_t header, int parent_indent);

}  // namespace vellumo::inject::yaml
