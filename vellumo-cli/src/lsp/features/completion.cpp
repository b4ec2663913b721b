// Completing a SIDECAR file as it is typed: the keys that fit where the
// cursor is, entry types, section numbers, and paths of existing files.

#include "lsp/features.hpp"
#include "lsp/features/protocol_json.hpp"
#include "lsp/features/referenced_files.hpp"
#include "lsp/features/section_index.hpp"
#include "lsp/features/sidecar_schema.hpp"
#include "lsp/features/yaml_lines.hpp"

namespace vellumo::cli::lsp {

namespace {

using nlohmann::json;
using namespace features;

// The protocol's CompletionItemKind.
constexpr int kind_property = 10;
constexpr int kind_file = 17;
constexpr int kind_reference = 18;
constexpr int kind_enum_member = 20;

// Where the cursor is on its line, in bytes and as the protocol counts.
struct Cursor {
    std::size_t line = 0;
    std::string_view text;  // the line
    std::size_t byte = 0;   // within the line
};

TextRange line_span(const DocumentContext& document, const Cursor& cursor, std::size_t begin, std::size_t end) {
    const std::size_t start = document.lines.offset_of({cursor.line, 0});
    return {document.lines.position_of(start + begin), document.lines.position_of(start + end)};
}

json item(std::string label, int kind, std::string detail, TextRange range, std::string new_text, std::size_t order) {
    // Items keep the order they are given in: their sort texts are the order's digits, zero-padded.
    std::string sort = std::to_string(order);
    sort.insert(0, sort.size() < 6 ? 6 - sort.size() : 0, '0');
    return {{"label", std::move(label)}, {"kind", kind},           {"detail", std::move(detail)},
            {"sortText", sort},          {"filterText", new_text}, {"textEdit", text_edit_json(range, new_text)}};
}

json key_items(const DocumentContext& document, const Cursor& cursor, const YamlLine& read) {
    const std::size_t column = read.meaningful ? read.key_column : cursor.byte;
    const MappingContext mapping = mapping_at(document.lines, cursor.line, column);
    std::vector<NamedKey> keys;
    if (mapping.parent_key == "target") {
        keys.assign(target_keys().begin(), target_keys().end());
    } else if (mapping.in_item && (mapping.sequence_key == "injections" || mapping.sequence_key == "reclassify")) {
        keys = entry_keys(mapping.type.value_or(""), mapping.sequence_key == "reclassify");
    } else if (column == 0 && mapping.parent_key.empty() && !mapping.in_item) {
        keys.assign(top_level_keys().begin(), top_level_keys().end());
    }
    // A key already written is only renamed; a new one gets its colon.
    const bool renaming = !read.key.empty();
    const std::size_t end = renaming ? read.key_column + read.key.size() : std::max(cursor.byte, column);
    const TextRange range = line_span(document, cursor, std::min(column, cursor.byte), end);
    json out = json::array();
    for (const NamedKey& key : keys) {
        if (std::ranges::find(mapping.keys, key.name) != mapping.keys.end()) continue;
        const std::string name(key.name);
        out.push_back(
            item(name, kind_property, std::string(key.description), range, renaming ? name : name + ": ", out.size()));
    }
    return out;
}

json type_items(const MappingContext& mapping, TextRange range, std::string_view space) {
    json out = json::array();
    const bool reclassify = mapping.in_item && mapping.sequence_key == "reclassify";
    for (const EntryType& type : entry_types())
        if (type.is_admonition || !reclassify)
            out.push_back(item(std::string(type.name), kind_enum_member, std::string(type.description), range,
                               std::string(space) + std::string(type.name), out.size()));
    return out;
}

json section_items(const DocumentContext& document, TextRange range, std::string_view space) {
    json out = json::array();
    const BuildResult& result = document.project.result;
    if (!result.base) return out;
    const TextLines source_lines(result.source.view());
    const SectionIndex sections(*result.base, source_lines);
    for (const IndexedSection& section : sections.sections()) {
        const std::string number(without_trailing_dots(section.node->number));
        // Quoted: unquoted, "2.1" would be read as a number rather than text.
        out.push_back(item(section_label(*section.node), kind_reference,
                           "section, line " + std::to_string(section.heading_line + 1), range,
                           std::string(space) + "\"" + number + "\"", out.size()));
    }
    return out;
}

json path_items(const DocumentContext& document, const std::vector<std::string_view>& extensions, TextRange range,
                std::string_view space) {
    json out = json::array();
    for (const std::string& path : files_below_root(document.inputs, extensions))
        out.push_back(item(path, kind_file, "file", range, std::string(space) + path, out.size()));
    return out;
}

json value_items(const DocumentContext& document, const Cursor& cursor, const YamlLine& read) {
    const std::size_t begin = std::min(read.value_begin, cursor.byte);
    const TextRange range = line_span(document, cursor, begin, std::max(read.value_end, cursor.byte));
    // Right after the colon the value needs its space.
    const std::string_view space = begin > 0 && cursor.text[begin - 1] == ':' ? " " : "";
    const MappingContext mapping = mapping_at(document.lines, cursor.line, read.key_column);
    // The render settings' keys first: the templates have a `section` too.
    if (mapping.parent_key == "templates") return path_items(document, {".html"}, range, space);
    if (mapping.parent_key == "css") return path_items(document, {".css"}, range, space);
    static const std::vector<std::string_view> images{".png", ".jpg", ".jpeg", ".gif", ".webp", ".svg"};
    if (read.key == "src" || read.key == "logo") return path_items(document, images, range, space);
    if (read.key == "type") return type_items(mapping, range, space);
    if (read.key == "section") return section_items(document, range, space);
    return json::array();
}

}  // namespace

json completion(const DocumentContext& document, TextPosition position) {
    if (document.role != DocumentRole::sidecar) return json::array();
    Cursor cursor{.line = position.line, .text = document.lines.line(position.line)};
    cursor.byte = document.lines.offset_of(position) - document.lines.offset_of({position.line, 0});
    const YamlLine read = read_yaml_line(cursor.text);
    if (!read.key.empty() && cursor.byte > read.key_column + read.key.size())
        return value_items(document, cursor, read);
    return key_items(document, cursor, read);
}

}  // namespace vellumo::cli::lsp
