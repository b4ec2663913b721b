#include "read_sidecar.hpp"

#include "entry_decoder.hpp"
#include "vellumo/internal/messages.hpp"
#include "yaml_tree.hpp"

namespace vellumo::inject {
namespace {

using yaml::Kind;
using yaml::NodeIndex;
using yaml::Tree;

// Without aliases every node is decoded about once and is the child of one
// collection, a text of n bytes holds at most about n / 2 nodes, and its
// strings and keys hold at most n bytes. The budget adds room for honest
// aliases on top, so only expansion through aliases reaches it.
yaml::DecodeBudget decode_budget(std::string_view text) {
    return {.nodes = text.size() + 1'000'000, .text_bytes = text.size() + (std::size_t{64} << 20)};
}

// The value under the string key `key` of a mapping node, or none. When a key
// repeats, the last one counts, as storing a key again replaces its value.
std::optional<NodeIndex> value_of_key(const Tree& tree, std::optional<NodeIndex> mapping, std::string_view key) {
    if (!mapping || tree.at(*mapping).kind != Kind::mapping) return std::nullopt;
    const auto children = tree.at(*mapping).children;
    std::optional<NodeIndex> found;
    for (std::size_t i = 0; i + 1 < children.size(); i += 2) {
        const yaml::TreeNode candidate = tree.at(children[i]);
        if (candidate.kind == Kind::string && candidate.text == key) found = children[i + 1];
    }
    return found;
}

// A list is read from the root's own key, or else from the `structure` mapping.
std::optional<NodeIndex> find_entry_list(const Tree& tree, std::string_view key) {
    if (auto value = value_of_key(tree, tree.root, key)) return value;
    return value_of_key(tree, value_of_key(tree, tree.root, "structure"), key);
}

}  // namespace

Result<SidecarRoot> read_sidecar(std::string_view sidecar_text) {
    auto tree = yaml::parse_yaml_tree(sidecar_text);
    if (!tree) return forward_error(std::move(tree), std::string(messages::sidecar::parse_failed));

    yaml::EntryDecoder decoder(*tree, decode_budget(sidecar_text));
    SidecarRoot root;
    auto injections = decoder.decode_entries(find_entry_list(*tree, "injections"));
    if (!injections) return forward_error(std::move(injections), std::string(messages::sidecar::extract_failed));
    auto reclassify = decoder.decode_entries(find_entry_list(*tree, "reclassify"));
    if (!reclassify) return forward_error(std::move(reclassify), std::string(messages::sidecar::extract_failed));
    root.injections = std::move(*injections);
    root.reclassify = std::move(*reclassify);
    return root;
}

}  // namespace vellumo::inject
