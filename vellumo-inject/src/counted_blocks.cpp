/*
 * Maps a block to the counted kind that the counting selectors tally, and gives each kind its name
 * for messages. A node that is none of the three kinds gets no kind and is never counted.
 */
#include "counted_blocks.hpp"

#include "vellumo/internal/text.hpp"

namespace vellumo::inject {

std::optional<CountedKind> counted_kind(const ast::Node& node) {
    if (node.is<ast::Paragraph>()) return CountedKind::paragraph;
    if (node.is<ast::BulletList>() || node.is<ast::OrderedList>()) return CountedKind::list;
    // The level is read only for admonitions, so every other node falls through to no kind.
    if (const auto* admonition = node.get_if<ast::AdmonitionNode>();
        admonition && text::ascii_iequals(admonition->level, "note"))
        return CountedKind::note_admonition;
    return std::nullopt;
}

const char* kind_word(CountedKind kind) {
    switch (kind) {
        case CountedKind::paragraph: return "paragraph";
        case CountedKind::list: return "list";
        case CountedKind::note_admonition: return "note admonition";
    }
    return "";
}

}  // namespace vellumo::inject
