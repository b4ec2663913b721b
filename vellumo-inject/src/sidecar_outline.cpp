/*
 * Builds an outline of a sidecar's entries with source places, so that keys and values can be
 * pointed at by line and column. outline_sidecar parses the text into a marked tree. OutlineReader
 * then finds the injections and reclassify lists, at the root or under `structure`, and reads each
 * entry's keys, type, id, level and target, placing every string key and value through LineIndex.
 * A Step carries a shared flag down from the root; the flag is set once an alias or a shared node
 * is crossed, and it keeps digit spans off positions whose bytes serve more than one place. When
 * no tree can be built, the injector's own reader supplies the error.
 */
#include "vellumo/sidecar_outline.hpp"

#include <algorithm>
#include <array>

#include "admonition_types.hpp"
#include "block_scalar.hpp"
#include "marked_yaml.hpp"
#include "read_sidecar.hpp"

namespace vellumo::inject {
namespace {

using yaml::Kind;
using yaml::MarkedNode;
using yaml::MarkedTree;

// The UTF-8 byte order mark; text after it is what the YAML positions describe.
constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";

// Target keys whose value is read as a 0-based position.
constexpr std::array<std::string_view, 13> position_keys{
    "before_paragraph", "after_paragraph", "after_list", "after_note", "start_block", "end_block",   "from_block",
    "to_block",         "start_node",      "end_node",   "from_node",  "to_node",     "after_block",
};

// Byte offsets to lines and columns, with the start of every line found once.
class LineIndex {
public:
    explicit LineIndex(std::string_view text) : text_(text) {
        starts_.push_back(text.starts_with(utf8_bom) ? utf8_bom.size() : 0);
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n') starts_.push_back(i + 1);
    }

    [[nodiscard]] SidecarPlace place(std::size_t offset) const {
        // An offset past the end is clamped to the end of the text.
        offset = std::min(offset, text_.size());
        // upper_bound finds the first line start past `offset`, and its distance from begin() is
        // the 1-based line number.
        const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
        const std::size_t line = static_cast<std::size_t>(after - starts_.begin());
        const std::size_t start = std::min(starts_[line - 1], offset);
        std::size_t column = 1;
        // Columns count characters, not bytes, by skipping UTF-8 continuation bytes. In "aé = x",
        // offset 5 counts a, the lead byte of é, the space and '=', which gives column 5, not 6.
        for (std::size_t i = start; i < offset; ++i)
            if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) ++column;
        return {.line = line, .column = column, .offset = offset};
    }

private:
    std::string_view text_;
    std::vector<std::size_t> starts_;
};

bool is_position_key(std::string_view key) {
    return std::find(position_keys.begin(), position_keys.end(), key) != position_keys.end();
}

// The bytes of a number scalar that spell its value, when they are exactly the
// reader's text: plain, or inside single or double quotes without escapes.
std::optional<ByteSpan> number_digits(std::string_view source, const MarkedNode& node) {
    // skip_node_properties works on the text after the BOM, so the BOM length is taken off the
    // node offset and added back to the returned span.
    const std::size_t bom = source.starts_with(utf8_bom) ? utf8_bom.size() : 0;
    const std::string_view text = source.substr(bom);
    std::size_t start = yaml::skip_node_properties(text, node.offset - bom);
    std::optional<char> quote;
    // An opening quote is stepped over. The reader's text must then appear byte for byte, so a
    // double-quoted number that uses an escape gives none.
    if (start < text.size() && (text[start] == '"' || text[start] == '\'')) quote = text[start++];
    if (node.text.empty() || text.substr(start, node.text.size()) != node.text) return std::nullopt;
    const std::size_t end = start + node.text.size();
    // A quoted number must be closed directly after its text.
    if (quote && (end >= text.size() || text[end] != *quote)) return std::nullopt;
    return ByteSpan{start + bom, end + bom};
}

// Walks the lists and entries of a marked tree into their outline.
class OutlineReader {
public:
    OutlineReader(const MarkedTree& tree, std::string_view source) : tree_(tree), source_(source), lines_(source) {}

    [[nodiscard]] SidecarOutline read() const {
        SidecarOutline outline;
        outline.injections = entries(find_entry_list("injections"), "injections");
        outline.reclassify = entries(find_entry_list("reclassify"), "reclassify");
        return outline;
    }

private:
    // A node along the way to a value, and whether any node on that way is
    // read in more than one place.
    struct Step {
        // The node's index as written, which may be an alias; node() resolves it.
        std::uint32_t index;
        bool shared;
    };

    const MarkedNode& node(Step step) const { return tree_.resolved(step.index); }

    // The flag stays set once any step on the way is shared: the parent's flag, an alias written
    // at `child`, or a resolved target marked shared.
    Step descend(Step from, std::uint32_t child) const {
        const MarkedNode& written = tree_.nodes[child];
        const bool through_alias = written.shape == MarkedNode::Shape::alias;
        return {child, from.shared || through_alias || tree_.resolved(child).shared};
    }

    // The text of a string scalar key, or none.
    std::optional<std::string_view> key_text(std::uint32_t index) const {
        const MarkedNode& key = tree_.resolved(index);
        // Only string scalar keys count; keys such as 1 or true are passed over.
        if (key.shape != MarkedNode::Shape::scalar || key.kind != Kind::string) return std::nullopt;
        return std::string_view(key.text);
    }

    // The value under `key` of a mapping (the last one when it repeats), or none.
    std::optional<Step> value_of_key(std::optional<Step> mapping, std::string_view key) const {
        // A missing or non-mapping input gives none, which lets lookups chain as in
        // find_entry_list.
        if (!mapping || node(*mapping).shape != MarkedNode::Shape::mapping) return std::nullopt;
        const auto& children = node(*mapping).children;
        std::optional<Step> found;
        for (std::size_t i = 0; i + 1 < children.size(); i += 2)
            if (key_text(children[i]) == key) found = descend(*mapping, children[i + 1]);
        return found;
    }

    std::optional<Step> find_entry_list(std::string_view key) const {
        if (!tree_.root) return std::nullopt;
        // The root is descended into from itself so that its own alias and shared marks reach the
        // flag.
        const std::optional<Step> root = descend(Step{*tree_.root, false}, *tree_.root);
        // `structure` is only consulted when the root lacks the key; a root key whose value is not
        // a list leaves that list empty.
        if (auto list = value_of_key(root, key)) return list;
        return value_of_key(value_of_key(root, "structure"), key);
    }

    std::vector<OutlinedEntry> entries(std::optional<Step> list, std::string_view name) const {
        std::vector<OutlinedEntry> outlined;
        // A missing or non-sequence list gives no entries.
        if (!list || node(*list).shape != MarkedNode::Shape::sequence) return outlined;
        const auto& items = node(*list).children;
        outlined.reserve(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            OutlinedEntry entry;
            entry.list = name;
            entry.index = i;
            // The entry's place is the item as written, so an aliased item points at the alias,
            // not its target.
            entry.place = lines_.place(tree_.nodes[items[i]].offset);
            read_entry(descend(*list, items[i]), entry);
            outlined.push_back(std::move(entry));
        }
        return outlined;
    }

    std::optional<std::string> string_value(Step value) const {
        const MarkedNode& scalar = node(value);
        // Values that resolve to other kinds, such as `type: 1`, give none.
        if (scalar.shape != MarkedNode::Shape::scalar || scalar.kind != Kind::string) return std::nullopt;
        return scalar.text;
    }

    // Both places come from the nodes as written.
    OutlinedKey outlined_key(std::string_view name, std::uint32_t key, std::uint32_t value) const {
        return {.name = std::string(name),
                .key = lines_.place(tree_.nodes[key].offset),
                .value = lines_.place(tree_.nodes[value].offset)};
    }

    void read_entry(Step entry_step, OutlinedEntry& entry) const {
        const MarkedNode& mapping = node(entry_step);
        if (mapping.shape != MarkedNode::Shape::mapping) return;
        for (std::size_t i = 0; i + 1 < mapping.children.size(); i += 2) {
            const auto name = key_text(mapping.children[i]);
            if (!name) continue;
            const std::uint32_t value = mapping.children[i + 1];
            // Every string key is recorded in order, repeats included, before it is interpreted.
            entry.keys.push_back(outlined_key(*name, mapping.children[i], value));
            const Step step = descend(entry_step, value);
            // A repeated key is read again, so its last value is the one kept.
            if (*name == "type")
                entry.type = string_value(step);
            else if (*name == "id")
                entry.id = string_value(step);
            else if (*name == "level")
                entry.level = string_value(step);
            else if (*name == "target")
                read_target(step, entry);
        }
        // This runs after all keys are read, so a level written after the type still counts. A
        // missing or non-string level falls back to the type's default.
        if (entry.type && is_admonition_type(*entry.type))
            entry.admonition_level = entry.level ? *entry.level : default_admonition_level(*entry.type);
    }

    void read_target(Step target_step, OutlinedEntry& entry) const {
        // A later target replaces an earlier one as a whole.
        entry.target_keys.clear();
        entry.positions.clear();
        entry.section.reset();
        entry.prepend = false;
        const MarkedNode& mapping = node(target_step);
        if (mapping.shape != MarkedNode::Shape::mapping) return;
        for (std::size_t i = 0; i + 1 < mapping.children.size(); i += 2) {
            const auto name = key_text(mapping.children[i]);
            if (!name) continue;
            const std::uint32_t value = mapping.children[i + 1];
            entry.target_keys.push_back(outlined_key(*name, mapping.children[i], value));
            const Step step = descend(target_step, value);
            if (*name == "section")
                entry.section = string_value(step);
            else if (*name == "prepend")
                entry.prepend = node(step).kind == Kind::boolean && node(step).boolean;
            else if (is_position_key(*name))
                read_position(*name, value, step, entry);
        }
    }

    void read_position(std::string_view key, std::uint32_t written, Step value, OutlinedEntry& entry) const {
        // A repeated position key drops the earlier one, even when the new value is not usable, so
        // each key appears at most once.
        std::erase_if(entry.positions, [&](const OutlinedPosition& position) { return position.key == key; });
        const MarkedNode& scalar = node(value);
        // Negative integers, floats and strings are not recorded as positions.
        if (scalar.shape != MarkedNode::Shape::scalar || scalar.kind != Kind::unsigned_integer) return;
        OutlinedPosition position{.key = std::string(key),
                                  .value = scalar.number,
                                  .place = lines_.place(tree_.nodes[written].offset),
                                  .digits = std::nullopt};
        // A shared value's bytes stand for more than one place, so no digit span is given for it.
        if (!value.shared) position.digits = number_digits(source_, scalar);
        entry.positions.push_back(std::move(position));
    }

    const MarkedTree& tree_;
    std::string_view source_;
    LineIndex lines_;
};

}  // namespace

// Entry keys are searched before target keys, each from the back, so the last repeat wins and an
// entry key shadows a target key of the same name.
const OutlinedKey* OutlinedEntry::find_key(std::string_view name) const {
    for (const auto* keys_of : {&keys, &target_keys}) {
        const auto found =
            std::find_if(keys_of->rbegin(), keys_of->rend(), [&](const OutlinedKey& key) { return key.name == name; });
        if (found != keys_of->rend()) return &*found;
    }
    return nullptr;
}

// read_position keeps at most one position per key, so the first match is the only one.
const OutlinedPosition* OutlinedEntry::position(std::string_view key) const {
    for (const auto& candidate : positions)
        if (candidate.key == key) return &candidate;
    return nullptr;
}

Result<SidecarOutline> outline_sidecar(std::string_view text) {
    const auto tree = yaml::parse_marked_tree(text);
    if (tree) return OutlineReader(*tree, text).read();
    // The injector's reader says why the text cannot be read. Where it can
    // read what the events could not be followed through (memory ran out),
    // there is no outline to give but an empty one.
    auto read = read_sidecar(text);
    // Errors from the injector's reader are passed through unchanged.
    if (!read) return forward_error(std::move(read));
    return SidecarOutline{};
}

}  // namespace vellumo::inject
