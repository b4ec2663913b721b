// What the pointer rests on: a SIDECAR entry (where it lands) or a source's
// heading (which entries target the section).

#include "lsp/features.hpp"
#include "lsp/features/entry_placement.hpp"
#include "lsp/features/protocol_json.hpp"
#include "lsp/features/section_index.hpp"
#include "lsp/features/sidecar_entries.hpp"

namespace vellumo::cli::lsp {

namespace {

using nlohmann::json;
using namespace features;

json entry_hover(const DocumentContext& document, std::size_t line) {
    const CheckedProject& project = document.project;
    if (!project.outline) return nullptr;
    const auto spans = entry_spans(*project.outline, document.lines);
    const EntrySpan* span = entry_at_line(spans, line);
    if (!span) return nullptr;
    const inject::OutlinedEntry& entry = *span->entry;
    std::string text = "**" + markdown_escaped(entry_name(entry)) + "** (" + std::string(entry.list) + " #" +
                       std::to_string(entry.index) + ")\n\n";
    text += project.result.base ? describe_placement(*project.result.base, *project.outline, entry)
                                : std::string("The source has no tree to place the entry in.");
    return markdown_hover(std::move(text), {document.lines.line_range(span->first_line).start,
                                            document.lines.line_range(span->last_line).end});
}

json heading_hover(const DocumentContext& document, std::size_t line) {
    const CheckedProject& project = document.project;
    if (!project.result.base) return nullptr;
    const SectionIndex sections(*project.result.base, document.lines);
    const IndexedSection* section = sections.at_heading_line(line);
    if (!section) return nullptr;
    std::vector<const inject::OutlinedEntry*> targeting;
    if (project.outline)
        for (const auto* list : {&project.outline->reclassify, &project.outline->injections})
            for (const inject::OutlinedEntry& entry : *list)
                if (entry.section && sections.find(*entry.section) == section) targeting.push_back(&entry);
    std::string text = "**" + markdown_escaped(section_label(*section->node)) + "**\n\n";
    if (targeting.empty())
        text += "No SIDECAR entry targets this section.";
    else
        text += std::to_string(targeting.size()) +
                (targeting.size() == 1 ? " SIDECAR entry targets" : " SIDECAR entries target") + " this section:\n";
    for (const inject::OutlinedEntry* entry : targeting)
        text += "\n- " + markdown_escaped(entry_name(*entry)) + " (" + std::string(entry->list) + " #" +
                std::to_string(entry->index) + ", " + markdown_escaped(target_summary(*entry)) + ")";
    return markdown_hover(std::move(text), document.lines.line_range(line));
}

}  // namespace

json hover(const DocumentContext& document, TextPosition position) {
    if (document.role == DocumentRole::sidecar) return entry_hover(document, position.line);
    if (document.role == DocumentRole::source) return heading_hover(document, position.line);
    return nullptr;
}

}  // namespace vellumo::cli::lsp
