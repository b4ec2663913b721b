#pragma once

// The sidecar's YAML document as a compact graph of nodes, built from the YAML
// reader's events. Tags are already looked through and scalars resolved.
// Aliases are not copied: an alias is one more reference to the anchored node's
// index, so a hostile document stays as small as its text, and a node may even
// reach itself ("&a [*a]"). Readers of the tree must bound their walks.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vellumo/error.hpp"

namespace vellumo::inject::yaml {

using NodeIndex = std::uint32_t;

enum class Kind : std::uint8_t { null, boolean, unsigned_integer, negative_integer, floating, string, sequence, mapping };

struct TreeNode {
    Kind kind = Kind::null;
    bool boolean = false;
    std::uint64_t unsigned_integer = 0;
    std::int64_t negative_integer = 0;
    double floating = 0.0;
    std::string text;                // the string of a string node
    std::vector<NodeIndex> children; // sequence: items; mapping: key, value, key, value, ...
};

struct Tree {
    std::vector<TreeNode> nodes;
    std::optional<NodeIndex> root;  // none for an empty stream

    [[nodiscard]] const TreeNode& at(NodeIndex index) const { return nodes[index]; }
};

// Parses `text`, which must hold at most one YAML document. The error's
// message is the reason (the YAML reader's own message, or why the text was
// refused before reaching it).
//
// Flow collections nested far deeper than the reader goes are refused before
// the reader reads the whole text (see yaml_nesting_scan.hpp), with the
// message and position that the whole reading would give.
[[nodiscard]] Result<Tree> parse_yaml_tree(std::string_view text);

// The same, always reading the whole text: what parse_yaml_tree must agree with.
[[nodiscard]] Result<Tree> parse_yaml_tree_in_full(std::string_view text);

}  // namespace vellumo::inject::yaml
