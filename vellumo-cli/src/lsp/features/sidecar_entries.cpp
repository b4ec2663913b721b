#include "lsp/features/sidecar_entries.hpp"

#include <algorithm>

#include "lsp/features/yaml_lines.hpp"

namespace vellumo::cli::lsp::features {

namespace {

// The last line of the entry written from `first`: the lines after it that
// are indented at least as far as its keys (or blank), up to `limit`; the
// lines its keys and values are outlined at belong to it whatever their
// indentation (a flow mapping).
std::size_t last_line_of(const inject::OutlinedEntry& entry, const TextLines& lines, std::size_t first,
                         std::size_t limit) {
    const std::size_t column = entry.place.column > 0 ? entry.place.column - 1 : 0;
    std::size_t last = first;
    for (std::size_t at = first + 1; at <= limit && at < lines.line_count(); ++at) {
        const YamlLine line = read_yaml_line(lines.line(at));
        if (!line.meaningful) continue;
        if (line.indent < column) break;
        last = at;
    }
    const auto widen = [&](const std::vector<inject::OutlinedKey>& keys) {
        for (const inject::OutlinedKey& key : keys)
            if (key.value.line > 0) last = std::max(last, std::min(key.value.line - 1, limit));
    };
    widen(entry.keys);
    widen(entry.target_keys);
    return last;
}

}  // namespace

std::vector<EntrySpan> entry_spans(const inject::SidecarOutline& outline, const TextLines& lines) {
    std::vector<EntrySpan> spans;
    for (const auto* list : {&outline.reclassify, &outline.injections})
        for (const inject::OutlinedEntry& entry : *list)
            spans.push_back({.entry = &entry, .first_line = entry.place.line > 0 ? entry.place.line - 1 : 0});
    std::ranges::sort(spans, {}, [](const EntrySpan& span) { return span.entry->place.offset; });
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const std::size_t next = i + 1 < spans.size() ? spans[i + 1].first_line : lines.line_count();
        const std::size_t limit = next > spans[i].first_line ? next - 1 : spans[i].first_line;
        spans[i].last_line = last_line_of(*spans[i].entry, lines, spans[i].first_line, limit);
    }
    return spans;
}

const EntrySpan* entry_at_line(const std::vector<EntrySpan>& spans, std::size_t line) {
    for (const EntrySpan& span : spans)
        if (span.first_line <= line && line <= span.last_line) return &span;
    return nullptr;
}

std::string entry_name(const inject::OutlinedEntry& entry) {
    std::string name = entry.type.value_or("entry");
    if (entry.id) name += " " + *entry.id;
    return name;
}

std::string target_summary(const inject::OutlinedEntry& entry) {
    std::string summary = entry.section ? "section " + *entry.section : "no section";
    if (entry.prepend) summary += ", prepend";
    for (const inject::OutlinedPosition& position : entry.positions)
        summary += ", " + position.key + " " + std::to_string(position.value);
    return summary;
}

}  // namespace vellumo::cli::lsp::features
