#pragma once

// What a pin remembers of a block: its kind, its opening characters and a hash
// of its whole text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vellumo/ast/document.hpp"

namespace vellumo::check::pins {

struct Fingerprint {
    std::string kind;     // the block's JSON type ("paragraph", "code_block", ...), "heading" or "entry"
    std::string opening;  // its first characters, white space runs as one space
    std::string hash;     // FNV-1a 64 of the kind and the whole text, 16 lower-case hex digits
    friend bool operator==(const Fingerprint&, const Fingerprint&) = default;
};

// 64-bit FNV-1a, as 16 lower-case hex digits: simple, stable across
// platforms and releases, and enough to tell edited blocks apart.
std::string fnv1a_hex(std::string_view text);

// A block among a section's children.
Fingerprint block_fingerprint(const ast::Node& node);

// The heading of a section, which an entry at its start (prepend) follows.
Fingerprint heading_fingerprint(const ast::SectionNode& section);

// A block placed by an earlier entry: named by the entry's id, else its index.
Fingerprint entry_fingerprint(std::string_view list, std::size_t index, const std::optional<std::string>& id);

}  // namespace vellumo::check::pins
