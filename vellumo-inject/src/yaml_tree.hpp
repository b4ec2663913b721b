#pragma once

// The sidecar's YAML document as a compact graph of nodes, built from the YAML
// reader's events. Tags are already looked through and scalars resolved.
// Aliases are not copied: an alias is one more reference to the anchored node's
// index, so a hostile document stays as small as its text, and a node may even
// reach itself ("&a [*a]"). Readers of the tree must bound their walks.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vellumo/error.hpp"

namespace vellumo::inject::yaml {

using NodeIndex = std::uint32_t;

enum class Kind : std::uint8_t {
    null,
    boolean,
    unsigned_integer,
    negative_integer,
    floating,
    string,
    sequence,
    mapping
};

// One node as its readers see it: a view into the Tree it was read from, valid
// while the tree lives.
struct TreeNode {
    Kind kind = Kind::null;
    bool boolean = false;
    std::uint64_t unsigned_integer = 0;
    std::int64_t negative_integer = 0;
    double floating = 0.0;
    std::string_view text;                // the string of a string node
    std::span<const NodeIndex> children;  // sequence: items; mapping: key, value, key, value, ...
};

// The nodes are stored in 16 bytes each, their texts and child lists in one
// buffer each, so that a sidecar of millions of short scalars costs a few
// times its size rather than a hundred bytes per node.
class Tree {
public:
    std::optional<NodeIndex> root;  // none for an empty stream

    [[nodiscard]] TreeNode at(NodeIndex index) const;

    // Appends a scalar node (a copy of its text) or an empty collection, and
    // gives its index.
    NodeIndex add(const TreeNode& node);
    // Gives the collection at `index` the children `children`.
    void set_children(NodeIndex index, std::span<const NodeIndex> children);

private:
    struct StoredNode {
        std::uint64_t value = 0;  // the number's bits, or the offset of the text or the children
        std::uint32_t count = 0;  // the length of the text, or the number of children
        Kind kind = Kind::null;
        bool boolean = false;
    };
    static_assert(sizeof(StoredNode) == 16);

    // The nodes in blocks of a fixed size that never move: a growing array
    // would hold its old and new copies at once while it grows.
    static constexpr std::size_t block_size = std::size_t{1} << 16;
    [[nodiscard]] StoredNode& stored(NodeIndex index) const { return blocks_[index / block_size][index % block_size]; }

    std::vector<std::unique_ptr<StoredNode[]>> blocks_;
    std::size_t size_ = 0;
    std::string texts_;
    std::vector<NodeIndex> children_;
};

// Parses `text`, which must hold at most one YAML document. The error's
// message is the reason (the YAML reader's own message, or why the text was
// refused before reaching it).
//
// Flow collections nested far deeper than the reader goes are refused before
// the reader reads the whole text (see yaml_nesting_scan.hpp), with the
// message that the whole reading would give where that can be known without
// reading it, else naming the bracket where the nesting passes the limit.
[[nodiscard]] Result<Tree> parse_yaml_tree(std::string_view text);

// The same, always reading the whole text: what parse_yaml_tree agrees with
// wherever it can.
[[nodiscard]] Result<Tree> parse_yaml_tree_in_full(std::string_view text);

}  // namespace vellumo::inject::yaml
