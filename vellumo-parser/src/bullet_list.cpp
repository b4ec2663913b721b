#include "bullet_list.hpp"

#include <string>

#include "node_id.hpp"
#include "vellumo/text.hpp"

namespace vellumo::parser {

namespace {

// The indentation tests of one bullet line. `previous` is the record of the
// line above in the same list, if any.
Result<BulletRecord> make_record(const PatternMatch& bullet, std::size_t index, const BulletRecord* previous) {
    const std::size_t indentation = bullet.group(1).size();
    if (indentation % 2 != 0) return fail_at_line(index, "Nested bullet indentation must use exact 2-space steps.");
    if (indentation > 2 * max_bullet_level)
        return fail_at_line(index, "Nested bullet list maximum depth is 3 levels (0..2 indentation levels).");
    const std::size_t level = indentation / 2;
    if (previous && level > previous->level + 1)
        return fail_at_line(index, "Nested bullet list level jump is not allowed.");
    return BulletRecord{text::trim(bullet.group(2)), level, index};
}

// The records of the list that starts at `first`, and the line after it. Blank
// lines, heading lines and ordered items never match the bullet pattern, so the
// list is exactly the run of lines that do.
Result<std::vector<BulletRecord>> read_records(const BodyView& body, std::size_t first) {
    std::vector<BulletRecord> records;
    for (std::size_t index = first; index < body.size(); ++index) {
        auto bullet = body.match(body.patterns.bullet, index);
        if (!bullet) return fail(std::move(bullet).error());
        if (!*bullet) break;
        auto record = make_record(**bullet, index, records.empty() ? nullptr : &records.back());
        if (!record) return fail(std::move(record).error());
        records.push_back(*record);
    }
    return records;
}

}  // namespace

Result<BulletItems> build_bullet_items(std::span<const BulletRecord> records, std::size_t level,
                                       std::size_t position, const BulletListOwner& owner) {
    BulletItems built;
    while (position < records.size()) {
        const BulletRecord& record = records[position];
        if (record.level < level) break;
        if (record.level > level) return fail_at_line(record.line_index, "Invalid nested bullet structure.");

        ast::ListItemNode item{std::string(record.text), {}, bullet_item_id(owner.number, owner.list, position)};
        ++position;
        if (position < records.size() && records[position].level == level + 1) {
            auto children = build_bullet_items(records, level + 1, position, owner);
            if (!children) return fail(std::move(children).error());
            item.children = std::move(children->items);
            position = children->position;
        }
        built.items.push_back(std::move(item));
    }
    built.items.shrink_to_fit();  // the tree lives for the whole run
    built.position = position;
    return built;
}

Result<BlockRead> read_bullet_list(const BodyView& body, std::size_t first, std::string_view number,
                                   std::size_t list) {
    auto records = read_records(body, first);
    if (!records) return fail(std::move(records).error());
    auto items = build_bullet_items(*records, 0, 0, BulletListOwner{number, list});
    if (!items) return fail(std::move(items).error());
    ast::BulletList node;
    node.items = std::move(items->items);
    node.node_id = bullet_list_id(number, list);
    return BlockRead{std::move(node), first + records->size()};
}

}  // namespace vellumo::parser
