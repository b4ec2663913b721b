// Blocks of a section: paragraphs, bullet lists (indentation, nesting) and ordered lists (sequence).

#include "blocks.hpp"

#include <string>

#include "line_matchers.hpp"
#include "vellumo/internal/messages.hpp"
#include "vellumo/internal/text.hpp"

namespace vellumo::parser {

// The blocks of one section.

namespace {

enum class BlockStart { blank, heading, ordered_list, bullet_list, indented, paragraph };

BlockStart classify(const BodyView& body, std::size_t index) {
    if (text::is_blank(body[index])) return BlockStart::blank;
    if (body.is_heading_line(index)) return BlockStart::heading;
    if (match_ordered_item(body[index])) return BlockStart::ordered_list;
    if (match_bullet(body[index])) return BlockStart::bullet_list;
    if (begins_with_space(body[index])) return BlockStart::indented;
    return BlockStart::paragraph;
}

Result<BlockRead> read_list(BlockStart start, const BodyView& body, std::size_t first, std::string_view number,
                            std::size_t list) {
    return start == BlockStart::ordered_list ? read_ordered_list(body, first, number, list)
                                             : read_bullet_list(body, first, number, list);
}

}  // namespace

Result<std::size_t> parse_section_blocks(const BodyView& body, std::size_t first, std::string_view number) {
    std::vector<ast::Node>& blocks = body.buffers.blocks;
    blocks.clear();
    std::size_t paragraphs = 0;
    std::size_t lists = 0;  // bullet and ordered lists share one counter
    std::size_t index = first;
    while (index < body.size()) {
        const BlockStart start = classify(body, index);
        if (start == BlockStart::blank) {
            ++index;
            continue;
        }
        if (start == BlockStart::heading) return index;
        if (start == BlockStart::indented) return fail_at_line(index, messages::source::paragraph_indented);
        auto block = start == BlockStart::paragraph ? read_paragraph(body, index, number, paragraphs++)
                                                    : read_list(start, body, index, number, lists++);
        if (!block) return forward_error(std::move(block));
        blocks.push_back(std::move(block->node));
        index = block->next;
    }
    return index;
}

// Paragraphs.

namespace {

// A line continues the paragraph unless it is blank or starts a list. It is
// never a heading line: the line above it belongs to the paragraph, so it is
// neither blank nor the body start.
bool continues_paragraph(const BodyView& body, std::size_t index) {
    const std::string_view line = body[index];
    return !text::is_blank(line) && !match_bullet(line) && !match_ordered_item(line);
}

}  // namespace

Result<BlockRead> read_paragraph(const BodyView& body, std::size_t first, std::string_view number,
                                 std::size_t paragraph) {
    std::size_t next = first + 1;
    while (next < body.size() && continues_paragraph(body, next)) ++next;
    ast::Paragraph node;
    node.text = body.text_of(text::trim(joined_lines(body.lines, first, next - 1)));
    node.node_id = paragraph_id(number, paragraph);
    return BlockRead{std::move(node), next};
}

// Bullet lists.

namespace {

// The indentation tests of one bullet line. `previous` is the record of the
// line above in the same list, if any.
[[nodiscard]] Result<BulletRecord> make_record(const LineMatch& bullet, std::size_t index,
                                               const BulletRecord* previous) {
    const std::size_t indentation = bullet.first.size();
    if (indentation % 2 != 0) return fail_at_line(index, messages::source::bullet_indentation);
    if (indentation > 2 * max_bullet_level) return fail_at_line(index, messages::source::bullet_too_deep);
    const std::size_t level = indentation / 2;
    if (previous && level > previous->level + 1) return fail_at_line(index, messages::source::bullet_jump);
    return BulletRecord{text::trim(bullet.second), level, index};
}

// The records of the list that starts at `first`, and the line after it. Blank
// lines, heading lines and ordered items never match the bullet pattern, so the
// list is exactly the run of lines that do.
[[nodiscard]] Result<void> read_records(const BodyView& body, std::size_t first) {
    std::vector<BulletRecord>& records = body.buffers.bullet_records;
    records.clear();
    for (std::size_t index = first; index < body.size(); ++index) {
        const auto bullet = match_bullet(body[index]);
        if (!bullet) break;
        auto record = make_record(*bullet, index, records.empty() ? nullptr : &records.back());
        if (!record) return forward_error(std::move(record));
        records.push_back(*record);
    }
    return {};
}

// The number of records of `level` from `position` up to the first of a lower level.
std::size_t count_items(std::span<const BulletRecord> records, std::size_t level, std::size_t position) {
    std::size_t count = 0;
    for (; position < records.size() && records[position].level >= level; ++position)
        count += records[position].level == level ? 1 : 0;
    return count;
}

}  // namespace

Result<BulletItems> build_bullet_items(std::span<const BulletRecord> records, std::size_t level, std::size_t position,
                                       const BulletListOwner& owner) {
    BulletItems built{.items = ast::ItemList(ast::ArenaAllocator<ast::ListItemNode>(owner.body.arena))};
    built.items.reserve(count_items(records, level, position));
    while (position < records.size()) {
        const BulletRecord& record = records[position];
        if (record.level < level) break;
        if (record.level > level) return fail_at_line(record.line_index, messages::source::bullet_structure);

        ast::ListItemNode item{owner.body.text_of(record.text), {}, bullet_item_id(owner.number, owner.list, position)};
        ++position;
        if (position < records.size() && records[position].level == level + 1) {
            auto children = build_bullet_items(records, level + 1, position, owner);
            if (!children) return forward_error(std::move(children));
            item.children = std::move(children->items);
            position = children->position;
        }
        built.items.push_back(std::move(item));
    }
    built.position = position;
    return built;
}

Result<BlockRead> read_bullet_list(const BodyView& body, std::size_t first, std::string_view number, std::size_t list) {
    if (auto read = read_records(body, first); !read) return forward_error(std::move(read));
    const std::vector<BulletRecord>& records = body.buffers.bullet_records;
    auto items = build_bullet_items(records, 0, 0, BulletListOwner{body, number, list});
    if (!items) return forward_error(std::move(items));
    ast::BulletList node;
    node.items = std::move(items->items);
    node.node_id = bullet_list_id(number, list);
    return BlockRead{std::move(node), first + records.size()};
}

// Ordered lists.

Result<BlockRead> read_ordered_list(const BodyView& body, std::size_t first, std::string_view number,
                                    std::size_t list) {
    std::vector<ast::ListItemNode>& items = body.buffers.ordered_items;
    items.clear();
    std::uint64_t expected = 1;
    std::size_t index = first;
    // A heading line also ends the list; it needs no test of its own here, as it
    // neither begins with a space nor matches the item pattern.
    for (; index < body.size(); ++index) {
        const std::string_view line = body[index];
        if (text::is_blank(line)) break;
        if (begins_with_space(line)) return fail_at_line(index, messages::source::ordered_item_indented);
        const auto item = match_ordered_item(line);
        if (!item) break;

        auto written = parse_decimal(item->first);
        if (!written) return forward_error(std::move(written));
        if (*written != expected) return fail_at_line(index, messages::source::list_jump, expected, *written);
        const std::size_t position = items.size();
        items.push_back({body.text_of(text::trim(item->second)), {}, ordered_item_id(number, list, position)});
        ++expected;
    }
    ast::OrderedList node;
    node.items = body.take(items);
    node.node_id = ordered_list_id(number, list);
    return BlockRead{std::move(node), index};
}

}  // namespace vellumo::parser
