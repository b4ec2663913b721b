// The outline an editor shows of a document: a source's sections, nested as
// they are numbered, or a SIDECAR file's entries.

#include "lsp/features.hpp"
#include "lsp/features/protocol_json.hpp"
#include "lsp/features/section_index.hpp"
#include "lsp/features/sidecar_entries.hpp"

namespace vellumo::cli::lsp {

namespace {

using nlohmann::json;
using namespace features;

// The protocol's SymbolKind: headings as strings, as editors show a prose
// document's headings; entries as the objects they are.
constexpr int symbol_kind_string = 15;
constexpr int symbol_kind_object = 19;

TextRange lines_range(const TextLines& lines, std::size_t first, std::size_t last) {
    return {lines.line_range(first).start, lines.line_range(last).end};
}

json symbol(std::string name, std::string detail, int kind, TextRange range, TextRange selection) {
    return {{"name", std::move(name)},
            {"detail", std::move(detail)},
            {"kind", kind},
            {"range", range_json(range)},
            {"selectionRange", range_json(selection)},
            {"children", json::array()}};
}

// The sections from `index` up to `end`, each with its subsections.
json section_symbols(const SectionIndex& sections, const TextLines& lines, std::size_t index, std::size_t end) {
    json out = json::array();
    while (index < end) {
        const IndexedSection& section = sections.sections()[index];
        json item =
            symbol(section_label(*section.node), "level " + std::to_string(section.node->level), symbol_kind_string,
                   lines_range(lines, section.heading_line, section.last_line), lines.line_range(section.heading_line));
        item["children"] = section_symbols(sections, lines, index + 1, section.subtree_end);
        out.push_back(std::move(item));
        index = section.subtree_end;
    }
    return out;
}

json entry_symbols(const inject::SidecarOutline& outline, const TextLines& lines) {
    json out = json::array();
    for (const EntrySpan& span : entry_spans(outline, lines)) {
        const inject::OutlinedEntry& entry = *span.entry;
        std::string detail = target_summary(entry);
        if (entry.list == "reclassify") detail = "reclassify: " + detail;
        out.push_back(symbol(entry_name(entry), std::move(detail), symbol_kind_object,
                             lines_range(lines, span.first_line, span.last_line), lines.line_range(span.first_line)));
    }
    return out;
}

}  // namespace

json document_symbols(const DocumentContext& document) {
    if (document.role == DocumentRole::source && document.project.result.base) {
        const SectionIndex sections(*document.project.result.base, document.lines);
        return section_symbols(sections, document.lines, 0, sections.sections().size());
    }
    if (document.role == DocumentRole::sidecar && document.project.outline)
        return entry_symbols(*document.project.outline, document.lines);
    return json::array();
}

}  // namespace vellumo::cli::lsp
