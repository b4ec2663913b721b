/*
 * Gives the driver editable views of sections chosen by number, and puts the edits back. When no
 * top-level section holds a section, lookups use an index built once. Each found section's
 * children then move into a ChunkedChildren kept per top-level position until finish() moves them
 * back. Otherwise each find walks the tree with find_section and wraps the children vector in
 * place.
 */
#include "section_workspace.hpp"

#include "find_section.hpp"
#include "vellumo/internal/text.hpp"

namespace vellumo::inject {
namespace {

bool holds_a_section(const ast::SectionNode& section) {
    for (const auto& child : section.children)
        if (child.is<ast::SectionNode>()) return true;
    return false;
}

}  // namespace

SectionWorkspace::SectionWorkspace(ast::Document& document) : document_(document), edited_(document.children.size()) {
    for (std::size_t position = 0; position < document.children.size(); ++position) {
        const auto* section = document.children[position].get_if<ast::SectionNode>();
        if (!section) continue;
        if (holds_a_section(*section)) flat_ = false;
        // emplace keeps the first position when a stripped number repeats.
        first_with_number_.emplace(text::without_trailing_dots(section->number), position);
    }
}

std::optional<EditedSection> SectionWorkspace::find(std::string_view number) {
    if (!flat_) {
        auto* section = find_section(document_.children, number);
        if (!section) return std::nullopt;
        in_place_ = std::make_unique<VectorChildren>(section->children);
        // Each such find replaces in_place_, so the children of an earlier result must not be used
        // after the next find.
        return EditedSection{*in_place_, section->number};
    }
    const auto found = first_with_number_.find(text::without_trailing_dots(number));
    if (found == first_with_number_.end()) return std::nullopt;
    auto& section = document_.children[found->second].as<ast::SectionNode>();
    auto& edited = edited_[found->second];
    // Only the first find moves a section's children out; later finds return the same
    // ChunkedChildren, so edits pile up until finish().
    if (!edited) edited = std::make_unique<ChunkedChildren>(std::move(section.children));
    return EditedSection{*edited, section.number};
}

void SectionWorkspace::finish() {
    for (std::size_t position = 0; position < edited_.size(); ++position) {
        if (!edited_[position]) continue;
        document_.children[position].as<ast::SectionNode>().children = edited_[position]->release();
        // The slot is emptied, so a second finish() leaves the section alone.
        edited_[position].reset();
    }
}

}  // namespace vellumo::inject
