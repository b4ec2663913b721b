// Going from a SIDECAR file to what it names: from a target's section number
// to the section's heading in the source, and from a path to the file.

#include "lsp/document_uri.hpp"
#include "lsp/features.hpp"
#include "lsp/features/protocol_json.hpp"
#include "lsp/features/referenced_files.hpp"
#include "lsp/features/section_index.hpp"
#include "lsp/features/sidecar_entries.hpp"
#include "lsp/features/yaml_lines.hpp"

namespace vellumo::cli::lsp {

namespace {

using nlohmann::json;
using namespace features;

// The section number written on `line`: the outline's value of an entry's
// `section` key written there, else the line's own `section:` value.
std::optional<std::string> section_on_line(const DocumentContext& document, std::size_t line, const YamlLine& read) {
    if (document.project.outline) {
        const auto spans = entry_spans(*document.project.outline, document.lines);
        if (const EntrySpan* span = entry_at_line(spans, line)) {
            const inject::OutlinedKey* key = span->entry->find_key("section");
            if (key && key->key.line == line + 1 && span->entry->section) return span->entry->section;
        }
    }
    // Only a target's `section` is a number: the templates have a `section` too.
    if (read.key != "section" || mapping_at(document.lines, line, read.key_column).parent_key != "target")
        return std::nullopt;
    const std::string_view text = document.lines.line(line);
    return std::string(unquoted(text.substr(read.value_begin, read.value_end - read.value_begin)));
}

json heading_location(const DocumentContext& document, std::string_view number) {
    const BuildResult& result = document.project.result;
    if (!result.base) return nullptr;
    const TextLines source_lines(result.source.view());
    const SectionIndex sections(*result.base, source_lines);
    const IndexedSection* section = sections.find(number);
    if (!section) return nullptr;
    return location_json(uri_from_path(document.inputs.input_file), source_lines.line_range(section->heading_line));
}

}  // namespace

json definition(const DocumentContext& document, TextPosition position) {
    if (document.role != DocumentRole::sidecar) return nullptr;
    const std::string_view text = document.lines.line(position.line);
    const YamlLine read = read_yaml_line(text);
    if (const auto number = section_on_line(document, position.line, read)) return heading_location(document, *number);
    if (read.key.empty() || read.value_begin >= read.value_end) return nullptr;
    const std::string_view value = unquoted(text.substr(read.value_begin, read.value_end - read.value_begin));
    const auto file = referenced_file(document.inputs, document.project.result, value);
    if (!file) return nullptr;
    return location_json(uri_from_path(*file), TextRange{});
}

}  // namespace vellumo::cli::lsp
