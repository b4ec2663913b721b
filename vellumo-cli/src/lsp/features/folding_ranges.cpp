// Folding a source's sections: from the heading to the section's last line.

#include "lsp/features.hpp"
#include "lsp/features/section_index.hpp"

namespace vellumo::cli::lsp {

nlohmann::json folding_ranges(const DocumentContext& document) {
    nlohmann::json out = nlohmann::json::array();
    if (document.role != DocumentRole::source || !document.project.result.base) return out;
    const features::SectionIndex sections(*document.project.result.base, document.lines);
    for (const features::IndexedSection& section : sections.sections()) {
        if (section.last_line <= section.heading_line) continue;  // nothing below the heading to fold
        out.push_back({{"startLine", section.heading_line}, {"endLine", section.last_line}, {"kind", "region"}});
    }
    return out;
}

}  // namespace vellumo::cli::lsp
