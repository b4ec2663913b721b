#pragma once

// What the injector reads from a SIDECAR entry: its types and the keys of an
// entry and of its target. Kept beside the injector's own decoder's lists,
// which are internal to it.

#include <span>
#include <string_view>
#include <vector>

namespace vellumo::cli::lsp::features {

struct NamedKey {
    std::string_view name;
    std::string_view description;
};

// The types of an `injections` entry, then (is_admonition) the ones that make an admonition.
struct EntryType {
    std::string_view name;
    std::string_view description;
    bool is_admonition = false;
};
[[nodiscard]] std::span<const EntryType> entry_types();

// The keys an entry of `type` reads (every entry key for an unknown type);
// `reclassify` entries read only those of a wrapping admonition.
[[nodiscard]] std::vector<NamedKey> entry_keys(std::string_view type, bool reclassify);

// The keys of a target: `section`, `prepend` and the positions.
[[nodiscard]] std::span<const NamedKey> target_keys();

// The top-level keys of a SIDECAR file.
[[nodiscard]] std::span<const NamedKey> top_level_keys();

}  // namespace vellumo::cli::lsp::features
