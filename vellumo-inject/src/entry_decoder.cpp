/*
 * Turns the sidecar's parsed YAML node graph, addressed by NodeIndex, into lists of InjectionSpec
 * records with their TargetSpec. decode_entries walks a sequence, and decode_entry reads each
 * mapping's keys in written order and hands them to decode_target, decode_optional_field and the
 * scalar readers. decode_value copies free-form values such as render hints and unknown target
 * keys. Nearly every read goes through visit, which charges the node, its children and any string
 * bytes against one DecodeBudget shared by the whole decode, so aliases that name a large node
 * many times use it up. The first failure ends decoding and is passed up unchanged.
 */
#include "entry_decoder.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "decode_messages.hpp"
#include "vellumo/internal/messages.hpp"

namespace vellumo::inject::yaml {
namespace {

using OptionalText = std::optional<std::string> InjectionSpec::*;
using OptionalTextList = std::optional<std::vector<std::string>> InjectionSpec::*;
using OptionalPosition = std::optional<std::uint64_t> TargetSpec::*;

// Keys whose value is an optional string, each paired with the InjectionSpec member it fills. A
// null value leaves that member empty instead of failing.
constexpr std::array<std::pair<std::string_view, OptionalText>, 14> entry_text_fields{{
    {"id", &InjectionSpec::id},
    {"level", &InjectionSpec::level},
    {"title", &InjectionSpec::title},
    {"text", &InjectionSpec::text},
    {"src", &InjectionSpec::src},
    {"alt", &InjectionSpec::alt},
    {"caption", &InjectionSpec::caption},
    {"width", &InjectionSpec::width},
    {"alignment", &InjectionSpec::alignment},
    {"language", &InjectionSpec::language},
    {"code", &InjectionSpec::code},
    {"content", &InjectionSpec::content},
    {"csv", &InjectionSpec::csv},
    {"data_source", &InjectionSpec::data_source},
}};

// Keys whose value is an optional list of strings, where every item must itself be a string.
constexpr std::array<std::pair<std::string_view, OptionalTextList>, 2> entry_list_fields{{
    {"headers", &InjectionSpec::headers},
    {"columns", &InjectionSpec::columns},
}};

// Target keys that take an optional non-negative position. A null leaves the member empty, and a
// negative integer is an out-of-range error.
constexpr std::array<std::pair<std::string_view, OptionalPosition>, 13> target_position_fields{{
    {"before_paragraph", &TargetSpec::before_paragraph},
    {"after_paragraph", &TargetSpec::after_paragraph},
    {"after_list", &TargetSpec::after_list},
    {"after_note", &TargetSpec::after_note},
    {"start_block", &TargetSpec::start_block},
    {"end_block", &TargetSpec::end_block},
    {"from_block", &TargetSpec::from_block},
    {"to_block", &TargetSpec::to_block},
    {"start_node", &TargetSpec::start_node},
    {"end_node", &TargetSpec::end_node},
    {"from_node", &TargetSpec::from_node},
    {"to_node", &TargetSpec::to_node},
    {"after_block", &TargetSpec::after_block},
}};

// Linear search by exact, case-sensitive key. It returns a pointer into the table so the caller
// can apply the member pointer, or null when the key is not listed.
template <typename Member, std::size_t N>
const Member* find_field(const std::array<std::pair<std::string_view, Member>, N>& fields, std::string_view key) {
    for (const auto& [name, member] : fields)
        if (name == key) return &member;
    return nullptr;
}

// The pairs of a mapping node as (key, value) indices; none for null, which
// reads as an empty mapping.
std::vector<std::pair<NodeIndex, NodeIndex>> mapping_pairs(const TreeNode& node) {
    std::vector<std::pair<NodeIndex, NodeIndex>> pairs;
    pairs.reserve(node.children.size() / 2);
    // Children alternate key and value, so children [k0, v0, k1, v1] give the pairs (k0, v0) and
    // (k1, v1). The i + 1 bound drops an unpaired trailing child.
    for (std::size_t i = 0; i + 1 < node.children.size(); i += 2)
        pairs.emplace_back(node.children[i], node.children[i + 1]);
    return pairs;
}

}  // namespace

Result<TreeNode> EntryDecoder::visit(NodeIndex index) {
    const TreeNode node = tree_.at(index);
    // A collection costs its children as well: reading an entry walks all of
    // its keys, even the ones it skips.
    const std::size_t values = 1 + node.children.size();
    // The node check comes before the text charge, and the node count is reduced only after both
    // pass, so a failing visit reduces neither budget. For example, a mapping with two pairs costs
    // 5 nodes: itself plus four children.
    if (values > budget_.nodes)
        return fail(ErrorKind::limit, messages::fill(messages::sidecar::too_many_values, initial_budget_.nodes));
    // A string's bytes are charged on every visit, so an alias that names it twice costs its text
    // twice.
    if (auto charged = charge_text(node.text.size()); !charged) return forward_error(std::move(charged));
    budget_.nodes -= values;
    return node;
}

Result<void> EntryDecoder::charge_text(std::size_t bytes) {
    // A charge equal to what remains still passes and leaves zero, after which any non-empty
    // string fails.
    if (bytes > budget_.text_bytes)
        return fail(ErrorKind::limit, messages::fill(messages::sidecar::too_much_text, initial_budget_.text_bytes));
    budget_.text_bytes -= bytes;
    return {};
}

Result<std::vector<InjectionSpec>> EntryDecoder::decode_entries(std::optional<NodeIndex> list) {
    std::vector<InjectionSpec> entries;
    // An absent list is never visited, so it costs nothing.
    if (!list) return entries;
    auto node = visit(*list);
    if (!node) return forward_error(std::move(node));
    if (node->kind == Kind::null) return entries;
    // A mapping or any non-null scalar in place of the list is a type error that names a sequence.
    if (node->kind != Kind::sequence) return fail(invalid_type(*node, expected_sequence));
    entries.reserve(node->children.size());
    // Entries decode in order, and the first failing entry ends the whole list, so no partial list
    // is returned.
    for (NodeIndex item : node->children) {
        auto entry = decode_entry(item);
        if (!entry) return forward_error(std::move(entry));
        entries.push_back(std::move(*entry));
    }
    return entries;
}

Result<InjectionSpec> EntryDecoder::decode_entry(NodeIndex index) {
    auto visited = visit(index);
    if (!visited) return forward_error(std::move(visited));
    const TreeNode& node = *visited;
    // A null entry reads as an empty mapping, so it then fails on the missing type.
    if (node.kind != Kind::mapping && node.kind != Kind::null) return fail(invalid_type(node, expected_entry));

    InjectionSpec entry;
    bool has_type = false;
    bool has_target = false;
    // Fields are decoded in the order they are written; the first bad one
    // decides the message, and missing required fields are reported after.
    for (const auto& [key_index, value_index] : mapping_pairs(node)) {
        const TreeNode& key = tree_.at(key_index);
        // Keys are read with tree_.at rather than visit, so a non-string key such as a number or a
        // nested collection is skipped at no cost.
        if (key.kind != Kind::string) continue;  // not one of the entry's keys
        const std::string_view name = key.text;

        // A repeated key is decoded again, and the later value replaces the earlier one.
        if (name == "type") {
            auto type = decode_text(value_index);
            if (!type) return forward_error(std::move(type));
            entry.type = std::move(*type);
            has_type = true;
        } else if (name == "target") {
            auto target = decode_target(value_index);
            if (!target) return forward_error(std::move(target));
            entry.target = std::move(*target);
            has_target = true;
        } else if (auto decoded = decode_optional_field(entry, name, value_index); !decoded) {
            return forward_error(std::move(decoded));
        }
    }
    // The type is checked before the target, so an entry lacking both reports the missing type.
    if (!has_type) return fail(missing_field("type"));
    if (!has_target) return fail(missing_field("target"));
    return entry;
}

Result<void> EntryDecoder::decode_optional_field(InjectionSpec& entry, std::string_view name, NodeIndex value_index) {
    // A key can match at most one branch, because the two tables and the two literal names share
    // no key.
    if (const auto* text_field = find_field(entry_text_fields, name)) {
        auto text = decode_optional_text(value_index);
        if (!text) return forward_error(std::move(text));
        entry.*(*text_field) = std::move(*text);
    } else if (const auto* list_field = find_field(entry_list_fields, name)) {
        auto list = decode_text_list(value_index);
        if (!list) return forward_error(std::move(list));
        entry.*(*list_field) = std::move(*list);
    } else if (name == "rows") {
        auto rows = decode_rows(value_index);
        if (!rows) return forward_error(std::move(rows));
        entry.rows = std::move(*rows);
    } else if (name == "render_hints") {
        auto hints = decode_value(value_index, 0);
        if (!hints) return forward_error(std::move(hints));
        if (hints->is<YamlValue::Null>())
            entry.render_hints.reset();
        else
            entry.render_hints = std::move(*hints);
    }
    return {};  // any other key is not one of the entry's and is skipped
}

Result<TargetSpec> EntryDecoder::decode_target(NodeIndex index) {
    auto visited = visit(index);
    if (!visited) return forward_error(std::move(visited));
    const TreeNode& node = *visited;
    // As with entries, a null target reads as empty and then fails on the missing section.
    if (node.kind != Kind::mapping && node.kind != Kind::null) return fail(invalid_type(node, expected_target));

    TargetSpec target;
    bool has_section = false;
    // Other keys must be strings, but that is only checked once the known
    // fields have been read, as it is part of collecting the other keys.
    std::optional<Error> bad_extra_key;
    for (const auto& [key_index, value_index] : mapping_pairs(node)) {
        const TreeNode& key = tree_.at(key_index);
        if (key.kind != Kind::string) {
            // Only the first non-string key's error is kept, and it is raised after the
            // missing-section check. A target with both problems therefore reports the missing
            // section.
            if (!bad_extra_key) bad_extra_key = invalid_type(key, expected_string);
            continue;
        }
        const std::string_view name = key.text;

        if (name == "section") {
            auto section = decode_text(value_index);
            if (!section) return forward_error(std::move(section));
            target.section = std::move(*section);
            has_section = true;
        } else if (name == "prepend") {
            auto prepend = decode_boolean(value_index);
            if (!prepend) return forward_error(std::move(prepend));
            target.prepend = *prepend;
        } else if (const auto* position_field = find_field(target_position_fields, name)) {
            auto position = decode_position(value_index);
            if (!position) return forward_error(std::move(position));
            target.*(*position_field) = *position;
        } else {
            // The key is copied too, and an alias can name a long one many times.
            if (auto charged = charge_text(name.size()); !charged) return forward_error(std::move(charged));
            auto value = decode_value(value_index, 0);
            if (!value) return forward_error(std::move(value));
            // For a repeated unknown key, the last value wins.
            target.extra_keys.insert_or_assign(std::string(name), std::move(*value));
        }
    }
    if (!has_section) return fail(missing_field("section"));
    if (bad_extra_key) return fail(std::move(*bad_extra_key));
    return target;
}

Result<std::string> EntryDecoder::decode_text(NodeIndex index) {
    auto node = visit(index);
    if (!node) return forward_error(std::move(node));
    if (node->kind != Kind::string) return fail(invalid_type(*node, expected_string));
    // The text is copied out of the node, and its bytes were already charged in visit.
    return std::string(node->text);
}

Result<std::optional<std::string>> EntryDecoder::decode_optional_text(NodeIndex index) {
    // A null is recognised without visit, so it costs no budget. Any other value goes through
    // decode_text and must be a string.
    if (tree_.at(index).kind == Kind::null) return std::optional<std::string>();
    auto text = decode_text(index);
    if (!text) return forward_error(std::move(text));
    return std::optional<std::string>(std::move(*text));
}

Result<bool> EntryDecoder::decode_boolean(NodeIndex index) {
    auto node = visit(index);
    if (!node) return forward_error(std::move(node));
    if (node->kind != Kind::boolean) return fail(invalid_type(*node, expected_boolean));
    return node->boolean;
}

Result<std::optional<std::uint64_t>> EntryDecoder::decode_position(NodeIndex index) {
    auto node = visit(index);
    if (!node) return forward_error(std::move(node));
    switch (node->kind) {
        // A null means the selector is unset.
        case Kind::null: return std::optional<std::uint64_t>();
        case Kind::unsigned_integer: return std::optional<std::uint64_t>(node->unsigned_integer);
        // Negative integers have the right type but are out of range. Floats, strings, booleans
        // and collections have the wrong type.
        case Kind::negative_integer: return fail(invalid_value(*node, expected_position));
        default: return fail(invalid_type(*node, expected_position));
    }
}

Result<std::optional<std::vector<std::string>>> EntryDecoder::decode_text_list(NodeIndex index) {
    auto node = visit(index);
    if (!node) return forward_error(std::move(node));
    // A null gives an empty optional, while an empty sequence gives an engaged, empty list.
    if (node->kind == Kind::null) return std::optional<std::vector<std::string>>();
    if (node->kind != Kind::sequence) return fail(invalid_type(*node, expected_sequence));
    std::vector<std::string> texts;
    texts.reserve(node->children.size());
    for (NodeIndex item : node->children) {
        auto text = decode_text(item);
        if (!text) return forward_error(std::move(text));
        texts.push_back(std::move(*text));
    }
    return std::optional<std::vector<std::string>>(std::move(texts));
}

Result<std::optional<std::vector<std::vector<std::string>>>> EntryDecoder::decode_rows(NodeIndex index) {
    auto node = visit(index);
    if (!node) return forward_error(std::move(node));
    if (node->kind == Kind::null) return std::optional<std::vector<std::vector<std::string>>>();
    if (node->kind != Kind::sequence) return fail(invalid_type(*node, expected_sequence));
    std::vector<std::vector<std::string>> rows;
    rows.reserve(node->children.size());
    for (NodeIndex item : node->children) {
        // A row must itself be a sequence; a null row is not an empty one.
        const TreeNode& row = tree_.at(item);
        // The row is inspected with tree_.at before any visit, so a row that is not a sequence
        // fails at no cost. decode_text_list then visits it, and because it is a sequence the
        // result is always engaged and can be unwrapped below.
        if (row.kind != Kind::sequence) return fail(invalid_type(row, expected_sequence));
        auto cells = decode_text_list(item);
        if (!cells) return forward_error(std::move(cells));
        rows.push_back(std::move(**cells));
    }
    return std::optional<std::vector<std::vector<std::string>>>(std::move(rows));
}

Result<YamlValue> EntryDecoder::decode_value(NodeIndex index, int depth) {
    // Depth counts from 0 at the value's root, so 257 nested levels (depths 0 through 256) are
    // copied and a 258th fails.
    if (depth > max_value_depth)
        return fail(ErrorKind::limit, messages::fill(messages::sidecar::value_too_deep, max_value_depth));
    auto visited = visit(index);
    if (!visited) return forward_error(std::move(visited));
    const TreeNode& node = *visited;
    switch (node.kind) {
        case Kind::null: return YamlValue();
        case Kind::boolean: return YamlValue(node.boolean);
        // Scalars keep their YAML kind: a negative integer stays signed and a float stays
        // floating.
        case Kind::unsigned_integer: return YamlValue(node.unsigned_integer);
        case Kind::negative_integer: return YamlValue(node.negative_integer);
        case Kind::floating: return YamlValue(node.floating);
        case Kind::string: return YamlValue(std::string(node.text));
        case Kind::sequence: {
            YamlValue::Sequence items;
            items.reserve(node.children.size());
            for (NodeIndex child : node.children) {
                auto item = decode_value(child, depth + 1);
                if (!item) return forward_error(std::move(item));
                items.push_back(std::move(*item));
            }
            return YamlValue(std::move(items));
        }
        case Kind::mapping: {
            YamlValue::Mapping pairs;
            pairs.reserve(node.children.size() / 2);
            for (const auto& [key_index, value_index] : mapping_pairs(node)) {
                // Keys may be any value, not only strings, and both key and value sit one level
                // deeper than their mapping. Pairs are appended in written order with no duplicate
                // check, so a repeated key appears twice.
                auto key = decode_value(key_index, depth + 1);
                if (!key) return forward_error(std::move(key));
                auto value = decode_value(value_index, depth + 1);
                if (!value) return forward_error(std::move(value));
                pairs.push_back({std::move(*key), std::move(*value)});
            }
            return YamlValue(std::move(pairs));
        }
    }
    // Reached for a kind the switch does not list.
    return YamlValue();
}

}  // namespace vellumo::inject::yaml
