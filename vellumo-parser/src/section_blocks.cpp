/*
 * Splits the lines of one section into block nodes, starting at line `first` and stopping at the
 * next heading line or the end of the body. classify decides what kind of block each line starts,
 * and parse_section_blocks hands that line to the matching reader, which returns the finished node
 * and the index just past its block. The paragraph and list counters give each block its ordinal
 * within the section.
 */
#include "section_blocks.hpp"

#include "bullet_list.hpp"
#include "ordered_list.hpp"
#include "paragraph.hpp"
#include "vellumo/text.hpp"

namespace vellumo::parser {

namespace {

enum class BlockStart { blank, heading, ordered_list, bullet_list, indented, paragraph };

// The checks run in a fixed order. Bullets are tested before indentation because the bullet
// pattern allows leading white space, so "  - x" is a bullet rather than an error. A numbered line
// is a heading only when is_heading_line accepts it.
Result<BlockStart> classify(const BodyView& body, std::size_t index) {
    if (text::is_blank(body[index])) return BlockStart::blank;
    auto heading = body.is_heading_line(index);
    if (!heading) return fail(std::move(heading).error());
    if (*heading) return BlockStart::heading;
    auto ordered = body.match(body.patterns.ordered_item, index);
    if (!ordered) return fail(std::move(ordered).error());
    if (*ordered) return BlockStart::ordered_list;
    auto bullet = body.match(body.patterns.bullet, index);
    if (!bullet) return fail(std::move(bullet).error());
    if (*bullet) return BlockStart::bullet_list;
    if (begins_with_space(body[index])) return BlockStart::indented;
    return BlockStart::paragraph;
}

}  // namespace

Result<SectionBlocks> parse_section_blocks(const BodyView& body, std::size_t first, std::string_view number) {
    SectionBlocks content;
    std::size_t paragraphs = 0;
    std::size_t lists = 0;  // bullet and ordered lists share one counter
    std::size_t index = first;
    while (index < body.size()) {
        auto start = classify(body, index);
        if (!start) return fail(std::move(start).error());

        Result<BlockRead> block;
        switch (*start) {
        case BlockStart::blank:
            ++index;
            // Blank lines between blocks produce nothing.
            continue;
        case BlockStart::heading:
            // The heading is left for the caller, which resumes reading at `end`.
            content.end = index;
            return content;
        case BlockStart::indented:
            // Any other line that starts with white space is rejected instead of being read as a
            // paragraph.
            return fail_at_line(index, "Paragraphs must not start with whitespace.");
        case BlockStart::ordered_list:
            // The counters are post-incremented, so numbering starts at 0. For example, a
            // paragraph, a bullet list and then an ordered list get paragraph 0, list 0 and list
            // 1.
            block = read_ordered_list(body, index, number, lists++);
            break;
        case BlockStart::bullet_list:
            block = read_bullet_list(body, index, number, lists++);
            break;
        case BlockStart::paragraph:
            block = read_paragraph(body, index, number, paragraphs++);
            break;
        }
        if (!block) return fail(std::move(block).error());
        content.blocks.push_back(std::move(block->node));
        // Reading resumes at the line the reader stopped at.
        index = block->next;
    }
    content.end = index;
    return content;
}

}  // namespace vellumo::parser
