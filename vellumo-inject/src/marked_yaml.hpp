#pragma once

// The sidecar's YAML document with the byte offset of every node, for the
// readers that need to know where things are written (see
// vellumo/sidecar_outline.hpp). Scalars are resolved as the injector's reader
// resolves them; an alias stays a node of its own that names the anchored one.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "yaml_tree.hpp"

namespace vellumo::inject::yaml {

struct MarkedNode {
    enum class Shape : std::uint8_t { scalar, sequence, mapping, alias };
    Shape shape = Shape::scalar;
    Kind kind = Kind::null;               // a scalar's resolved kind
    std::uint64_t number = 0;             // an unsigned integer scalar's value
    bool boolean = false;                 // a boolean scalar's value
    std::string text;                     // a scalar's text as the reader gives it (escapes undone)
    std::size_t offset = 0;               // the node's first byte in the whole text, properties included
    std::uint32_t anchored = 0;           // an alias: the node it names
    bool shared = false;                  // named by an alias, so written once and read in several places
    std::vector<std::uint32_t> children;  // sequence: items; mapping: key, value, key, value, ...
};

struct MarkedTree {
    std::vector<MarkedNode> nodes;
    std::optional<std::uint32_t> root;

    // The node itself, or the one an alias names.
    [[nodiscard]] const MarkedNode& resolved(std::uint32_t index) const;
};

// Reads `text` (one YAML document at most); none for a text that the
// injector's reader refuses (which tells why), or flow collections nested
// deeper than the reader goes.
[[nodiscard]] std::optional<MarkedTree> parse_marked_tree(std::string_view text);

}  // namespace vellumo::inject::yaml
