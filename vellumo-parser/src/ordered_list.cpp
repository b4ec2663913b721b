#include "ordered_list.hpp"

#include <string>

#include "decimal.hpp"
#include "node_id.hpp"
#include "vellumo/text.hpp"

namespace vellumo::parser {

Result<BlockRead> read_ordered_list(const BodyView& body, std::size_t first, std::string_view number,
                                    std::size_t list) {
    ast::OrderedList node;
    std::uint64_t expected = 1;
    std::size_t index = first;
    // A heading line also ends the list; it needs no test of its own here, as it
    // neither begins with a space nor matches the item pattern.
    for (; index < body.size(); ++index) {
        const std::string_view line = body[index];
        if (text::is_blank(line)) break;
        if (begins_with_space(line)) return fail_at_line(index, "Ordered list items must start at column 0.");
        auto item = body.match(body.patterns.ordered_item, index);
        if (!item) return fail(std::move(item).error());
        if (!*item) break;

        auto written = parse_decimal((*item)->group(1));
        if (!written) return fail(std::move(written).error());
        if (*written != expected)
            return fail_at_line(index, "Numbered list must be sequential: expected " + std::to_string(expected) +
                                           ", got " + std::to_string(*written) + ".");
        const std::size_t position = node.items.size();
        node.items.push_back({std::string(text::trim((*item)->group(2))), {}, ordered_item_id(number, list, position)});
        ++expected;
    }
    node.node_id = ordered_list_id(number, list);
    return BlockRead{std::move(node), index};
}

}  // namespace vellumo::parser
