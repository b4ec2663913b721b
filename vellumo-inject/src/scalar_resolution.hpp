#pragma once

// How the sidecar reader turns a YAML scalar into a typed value.

#include <cstddef>
#include <string_view>

#include "yaml_tree.hpp"

namespace vellumo::inject::yaml {

// The value of a plain (unquoted) scalar under the YAML 1.2 core schema:
// null (~, null, nothing), booleans (true, false), integers (decimal, 0x, 0o
// and 0b, optionally signed), floats (.inf and .nan included); anything else
// is a string, whose text is a view of `text`. Integers too large for 64 bits
// become floats.
TreeNode resolve_plain_scalar(std::string_view text);

// Whether a scalar that carries the tag `tag` (as the YAML reader reports it)
// is resolved like a plain scalar. The reader reports "?" for an untagged
// plain scalar and "!" for an untagged quoted or block one; an explicit tag
// replaces either, so for a tag that does not decide the kind, the scalar's
// own text in `source`, after its properties that start at `offset`, shows
// whether it was written plain.
bool resolves_as_plain(std::string_view tag, std::string_view source, std::size_t offset);

}  // namespace vellumo::inject::yaml
