#include "lsp/features/sidecar_schema.hpp"

#include <algorithm>
#include <array>

namespace vellumo::cli::lsp::features {

namespace {

constexpr std::array<EntryType, 12> types{{
    {"paragraph", "a paragraph of `text`", false},
    {"figure", "an image from `src`, with `alt`, `caption`, `width` and `alignment`", false},
    {"code_block", "a code block of `content` (or `code`) in `language`", false},
    {"codeblock", "a code block, as code_block", false},
    {"code", "a code block, as code_block", false},
    {"table", "a table from `data_source`, `csv`, or `headers` and `rows`", false},
    {"admonition", "an admonition of `level` (NOTE by default), or a wrap of a block range", true},
    {"note", "a NOTE admonition, or a wrap of a block range", true},
    {"tip", "a TIP admonition, or a wrap of a block range", true},
    {"warning", "a WARNING admonition, or a wrap of a block range", true},
    {"important", "an IMPORTANT admonition, or a wrap of a block range", true},
    {"example", "an EXAMPLE admonition, or a wrap of a block range", true},
}};

// Each key with the types that read it ("" for every type).
struct TypedKey {
    NamedKey key;
    std::array<std::string_view, 4> types;
};

constexpr std::array<TypedKey, 20> entry_key_table{{
    {{"type", "what the entry makes"}, {""}},
    {{"id", "the entry's name, kept in the node id"}, {""}},
    {{"target", "where the entry goes: section and position"}, {""}},
    {{"render_hints", "hints for the templates"}, {""}},
    {{"text", "the paragraph's or the admonition's text"}, {"paragraph", "admonition"}},
    {{"level", "the admonition's level"}, {"admonition"}},
    {{"title", "the admonition's title"}, {"admonition"}},
    {{"src", "the image's path, from the project directory"}, {"figure"}},
    {{"alt", "the image's text alternative"}, {"figure"}},
    {{"width", "the figure's width"}, {"figure"}},
    {{"alignment", "the figure's alignment"}, {"figure"}},
    {{"caption", "the caption"}, {"figure", "code_block", "table"}},
    {{"language", "the code's language"}, {"code_block"}},
    {{"content", "the code"}, {"code_block"}},
    {{"code", "the code, when content is not given"}, {"code_block"}},
    {{"data_source", "the table's rows as CSV text"}, {"table"}},
    {{"columns", "the table's column names for data_source"}, {"table"}},
    {{"csv", "the table as CSV text, headers first"}, {"table"}},
    {{"headers", "the table's header cells"}, {"table"}},
    {{"rows", "the table's rows of cells"}, {"table"}},
}};

constexpr std::array<NamedKey, 15> target_key_table{{
    {"section", "the section's number, as \"2.1\""},
    {"prepend", "true: at the start of the section"},
    {"after_block", "after the block at this position (from 0)"},
    {"before_paragraph", "before the paragraph at this count (from 0)"},
    {"after_paragraph", "after the paragraph at this count (from 0)"},
    {"after_list", "after the list at this count (from 0)"},
    {"after_note", "after the NOTE admonition at this count (from 0)"},
    {"start_block", "the first block of the range to wrap"},
    {"end_block", "the last block of the range to wrap"},
    {"from_block", "the first block of the range to wrap"},
    {"to_block", "the last block of the range to wrap"},
    {"start_node", "the first block of the range to wrap"},
    {"end_node", "the last block of the range to wrap"},
    {"from_node", "the first block of the range to wrap"},
    {"to_node", "the last block of the range to wrap"},
}};

constexpr std::array<NamedKey, 4> top_level_table{{
    {"metadata", "facts about the project"},
    {"render", "the render settings: templates, style sheets, header, outline, links"},
    {"reclassify", "entries that wrap block ranges of the source into admonitions"},
    {"injections", "entries that add blocks to the source's sections"},
}};

// The type whose keys `type` reads: the code block's and admonitions' other names fold into one.
std::string_view key_family(std::string_view type) {
    if (type == "codeblock" || type == "code") return "code_block";
    for (const EntryType& known : types)
        if (known.name == type && known.is_admonition) return "admonition";
    return type;
}

bool is_known(std::string_view type) {
    return std::ranges::any_of(types, [&](const EntryType& known) { return known.name == type; });
}

}  // namespace

std::span<const EntryType> entry_types() { return types; }

std::vector<NamedKey> entry_keys(std::string_view type, bool reclassify) {
    const std::string_view family = reclassify ? "admonition" : key_family(type);
    const bool every_key = !reclassify && !is_known(type);
    std::vector<NamedKey> keys;
    for (const TypedKey& typed : entry_key_table) {
        const bool read =
            typed.types[0].empty() || every_key || std::ranges::find(typed.types, family) != typed.types.end();
        // A wrapping admonition has no text of its own: it holds the range.
        if (read && !(reclassify && typed.key.name == "text")) keys.push_back(typed.key);
    }
    return keys;
}

std::span<const NamedKey> target_keys() { return target_key_table; }

std::span<const NamedKey> top_level_keys() { return top_level_table; }

}  // namespace vellumo::cli::lsp::features
