/*
 * Walks the document's section tree depth first, in document order, and maps each section number,
 * stripped of trailing dots, to that section's anchor; collection runs only when section links and
 * the section component are both enabled.
 */
#include "section_links.hpp"

#include "anchor.hpp"
#include "config.hpp"
#include "vellumo/internal/text.hpp"

namespace vellumo::render {

namespace {

void collect(const ast::NodeList& nodes, SectionAnchors& anchors) {
    for (const ast::Node& node : nodes) {
        const auto* section = node.get_if<ast::SectionNode>();
        if (!section) continue;
        std::string_view number = section->number;
        while (!number.empty() && number.back() == '.') number.remove_suffix(1);
        // try_emplace keeps the earlier section when a number repeats.
        if (!number.empty()) anchors.try_emplace(std::string(number), section_anchor(*section));
        // Subsections are still collected when their parent has no number.
        collect(section->children, anchors);
    }
}

}  // namespace

SectionAnchors collect_section_anchors(const ast::Document& document, const RenderConfig& config) {
    SectionAnchors anchors;
    if (config.links.sections && component_enabled(config, "section")) collect(document.children, anchors);
    return anchors;
}

}  // namespace vellumo::render
