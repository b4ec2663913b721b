#pragma once

// Sections: the heading-line rule, the body view, section numbering, node ids and the body reader.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lines.hpp"
#include "vellumo/ast/document.hpp"
#include "vellumo/error.hpp"

namespace vellumo::parser {

// The heading-line rule: which lines start a section.

// True when line `index` matches the heading pattern, a blank line follows it,
// and it is the first line, the body start, or below a blank line. A line that
// only looks like a heading is ordinary content.
bool is_heading_line(const SourceLines& lines, std::size_t index, std::size_t body_start);

// One line of a bullet list before nesting. Its position is its index among the
// list's records.
struct BulletRecord {
    std::string_view text;
    std::size_t level = 0;
    std::size_t line_index = 0;
};

// Lists that the readers fill and empty again for every section and list, so
// that gathering a section's blocks or a list's lines takes no heap block once
// they have grown to the largest seen. What they gather is moved to the arena.
struct ReadingBuffers {
    std::vector<ast::Node> blocks;
    std::vector<ast::ListItemNode> ordered_items;
    std::vector<BulletRecord> bullet_records;
};

// What the section and block readers share: the source the lines come from,
// the arena the tree's lists go to, the lines and where the body starts (the
// heading-line rule depends on it).

struct BodyView {
    const ast::SharedText& source;
    const std::shared_ptr<ast::Arena>& arena;
    const SourceLines& lines;
    std::size_t start = 0;
    ReadingBuffers& buffers;

    std::size_t size() const { return lines.size(); }
    std::string_view operator[](std::size_t index) const { return lines[index]; }

    bool is_heading_line(std::size_t index) const { return parser::is_heading_line(lines, index, start); }
    // A node text that is `part` of the source, sharing its bytes.
    [[nodiscard]] ast::SharedText text_of(std::string_view part) const { return source.part(part); }
    // A list gathered in one of the buffers, moved to the arena at its final
    // size; the buffer is left empty for the next.
    template <typename T>
    [[nodiscard]] ast::ArenaVector<T> take(std::vector<T>& gathered) const {
        ast::ArenaVector<T> placed(std::make_move_iterator(gathered.begin()), std::make_move_iterator(gathered.end()),
                                   ast::ArenaAllocator<T>(arena));
        gathered.clear();
        return placed;
    }
};

// Conversion of the digit runs that "\d" accepts (section number components,
// ordered item numbers) to unsigned 64-bit values.

// Bytes are read left to right; the first that is not an ASCII digit (a digit of
// another script) fails with "invalid digit found in string", the first digit
// that takes the value past 64 bits with "number too large to fit in target
// type". The messages carry no line prefix.
[[nodiscard]] Result<std::uint64_t> parse_decimal(std::string_view digits);

// The numbering and hierarchy rules of section headings, checked heading by
// heading in document order.

// A section number as its numeric components: "1.01" and "1.1" are both {1, 1}.
using SectionComponents = std::vector<std::uint64_t>;

// The deepest section number allowed, in components.
inline constexpr std::size_t max_section_level = 255;

class SectionNumbering {
public:
    // Tests the heading on line `index` against every heading recorded so far and
    // records it: the nesting depth, duplicates, a missing parent, and that each
    // section continues its parent's numbering by one (a first child starts at 1,
    // a first top-level section at 0 or 1). `normalised` is the number as written
    // without its trailing dots, as duplicate messages name it.
    [[nodiscard]] Result<void> record(const SectionComponents& components, std::string_view normalised,
                                      std::size_t index);

private:
    // A recorded section, or the document root. The numbering rule lets a
    // parent's children only count up by one, so they are exactly the numbers
    // from the first one on, in the order they were recorded.
    struct Recorded {
        std::uint64_t first_child = 0;
        std::vector<std::size_t> children;  // places in `recorded_`
    };

    // The place of the child numbered `number` of the section at `parent`, if recorded.
    [[nodiscard]] std::optional<std::size_t> child_of(std::size_t parent, std::uint64_t number) const;

    std::vector<Recorded> recorded_ = std::vector<Recorded>(1);  // the root first
};

// Node identifiers of the parser's nodes.

// The prefix, then the non-empty parts with spaces turned into "_", joined with
// "-": ("li", {"1.", "b0", "4"}) gives "li-1.-b0-4"; with no non-empty part
// the identifier is the prefix alone.
std::string make_node_id(std::string_view prefix, std::initializer_list<std::string_view> parts);

// The identifier of every node kind. `normalised_number` is the section number
// without trailing dots; `number` is the section number as written, which every
// block identifier carries. `paragraph` and `list` count the section's
// paragraphs and lists from 0; `position` counts a list's items in line order.
std::string section_id(std::string_view normalised_number);
std::string paragraph_id(std::string_view number, std::size_t paragraph);
std::string bullet_list_id(std::string_view number, std::size_t list);
std::string ordered_list_id(std::string_view number, std::size_t list);
std::string bullet_item_id(std::string_view number, std::size_t list, std::size_t position);
std::string ordered_item_id(std::string_view number, std::size_t list, std::size_t position);

// The body: sections with their numbering rules, each holding its blocks.

// Reads from the body start to the last line and returns every section, of
// every level, as a flat list in document order; numbers and levels carry the
// hierarchy. Anything but blank lines before the first heading line is content
// outside sections.
[[nodiscard]] Result<ast::NodeList> parse_body(const BodyView& body);

}  // namespace vellumo::parser
