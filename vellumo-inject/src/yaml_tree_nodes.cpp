// The compact store of a Tree's nodes.

#include <bit>
#include <limits>
#include <new>

#include "yaml_tree.hpp"

namespace vellumo::inject::yaml {

namespace {

// A length that fits the stored count; a longer text or list cannot be read
// into memory beside the reader's own copies anyway.
std::uint32_t stored_count(std::size_t count) {
    if (count > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
    return static_cast<std::uint32_t>(count);
}

}  // namespace

TreeNode Tree::at(NodeIndex index) const {
    const StoredNode& stored = this->stored(index);
    TreeNode node;
    node.kind = stored.kind;
    node.boolean = stored.boolean;
    switch (stored.kind) {
        case Kind::unsigned_integer: node.unsigned_integer = stored.value; break;
        case Kind::negative_integer: node.negative_integer = std::bit_cast<std::int64_t>(stored.value); break;
        case Kind::floating: node.floating = std::bit_cast<double>(stored.value); break;
        case Kind::string: node.text = std::string_view(texts_).substr(stored.value, stored.count); break;
        case Kind::sequence:
        case Kind::mapping: node.children = std::span(children_).subspan(stored.value, stored.count); break;
        case Kind::null:
        case Kind::boolean: break;
    }
    return node;
}

NodeIndex Tree::add(const TreeNode& node) {
    StoredNode stored;
    stored.kind = node.kind;
    stored.boolean = node.boolean;
    switch (node.kind) {
        case Kind::unsigned_integer: stored.value = node.unsigned_integer; break;
        case Kind::negative_integer: stored.value = std::bit_cast<std::uint64_t>(node.negative_integer); break;
        case Kind::floating: stored.value = std::bit_cast<std::uint64_t>(node.floating); break;
        case Kind::string:
            stored.value = texts_.size();
            stored.count = stored_count(node.text.size());
            texts_.append(node.text);
            break;
        case Kind::null:
        case Kind::boolean:
        case Kind::sequence:
        case Kind::mapping: break;
    }
    if (size_ >= std::numeric_limits<NodeIndex>::max()) throw std::bad_alloc();
    if (size_ % block_size == 0) blocks_.push_back(std::make_unique<StoredNode[]>(block_size));
    const auto index = static_cast<NodeIndex>(size_++);
    this->stored(index) = stored;
    return index;
}

void Tree::set_children(NodeIndex index, std::span<const NodeIndex> children) {
    StoredNode& stored = this->stored(index);
    stored.value = children_.size();
    stored.count = stored_count(children.size());
    children_.insert(children_.end(), children.begin(), children.end());
}

}  // namespace vellumo::inject::yaml
