#pragma once

// Decodes the sidecar's entry lists from the YAML node graph into
// InjectionSpec and TargetSpec records.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "sidecar_model.hpp"
#include "vellumo/error.hpp"
#include "yaml_tree.hpp"

namespace vellumo::inject::yaml {

// The deepest value (render hints, unknown target keys) that the decoder copies.
inline constexpr int max_value_depth = 256;

// How much the decoder may copy out of the node graph. Aliases let a small text
// name a node many times; these bounds keep the copies in proportion to it.
struct DecodeBudget {
    std::size_t nodes = 0;       // nodes visited, each with its children
    std::size_t text_bytes = 0;  // bytes of strings and of unknown target keys copied
};

class EntryDecoder {
public:
    EntryDecoder(const Tree& tree, DecodeBudget budget) : tree_(tree), initial_budget_(budget), budget_(budget) {}

    // A list value: absent or null is empty, a sequence decodes entry by entry.
    [[nodiscard]] Result<std::vector<InjectionSpec>> decode_entries(std::optional<NodeIndex> list);

private:
    [[nodiscard]] Result<InjectionSpec> decode_entry(NodeIndex index);
    // Any key of an entry but `type` and `target`.
    [[nodiscard]] Result<void> decode_optional_field(InjectionSpec& entry, std::string_view name,
                                                     NodeIndex value_index);
    [[nodiscard]] Result<TargetSpec> decode_target(NodeIndex index);

    [[nodiscard]] Result<std::string> decode_text(NodeIndex index);
    [[nodiscard]] Result<std::optional<std::string>> decode_optional_text(NodeIndex index);
    [[nodiscard]] Result<bool> decode_boolean(NodeIndex index);
    [[nodiscard]] Result<std::optional<std::uint64_t>> decode_position(NodeIndex index);
    [[nodiscard]] Result<std::optional<std::vector<std::string>>> decode_text_list(NodeIndex index);
    [[nodiscard]] Result<std::optional<std::vector<std::vector<std::string>>>> decode_rows(NodeIndex index);
    [[nodiscard]] Result<YamlValue> decode_value(NodeIndex index, int depth);

    // Counts one visited node with its children, and the bytes of a string,
    // against the budget.
    [[nodiscard]] Result<TreeNode> visit(NodeIndex index);
    // Counts `bytes` of copied text against the budget.
    [[nodiscard]] Result<void> charge_text(std::size_t bytes);

    const Tree& tree_;
    DecodeBudget initial_budget_;
    DecodeBudget budget_;
};

}  // namespace vellumo::inject::yaml
