#include "paragraph.hpp"

#include <string>

#include "node_id.hpp"
#include "vellumo/text.hpp"

namespace vellumo::parser {

namespace {

// A line continues the paragraph unless it is blank or starts a list. It is
// never a heading line: the line above it belongs to the paragraph, so it is
// neither blank nor the body start.
Result<bool> continues_paragraph(const BodyView& body, std::size_t index) {
    if (text::is_blank(body[index])) return false;
    auto bullet = body.match(body.patterns.bullet, index);
    if (!bullet) return fail(std::move(bullet).error());
    if (*bullet) return false;
    auto ordered = body.match(body.patterns.ordered_item, index);
    if (!ordered) return fail(std::move(ordered).error());
    return !ordered->has_value();
}

}  // namespace

Result<BlockRead> read_paragraph(const BodyView& body, std::size_t first, std::string_view number,
                                 std::size_t paragraph) {
    std::size_t next = first + 1;
    while (next < body.size()) {
        auto continues = continues_paragraph(body, next);
        if (!continues) return fail(std::move(continues).error());
        if (!*continues) break;
        ++next;
    }
    ast::Paragraph node;
    node.text = text::trim(joined_lines(body.lines, first, next - 1));
    node.node_id = paragraph_id(number, paragraph);
    return BlockRead{std::move(node), next};
}

}  // namespace vellumo::parser
