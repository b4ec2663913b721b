/*
 * Turns fuzz bytes into an ast::Document by reading from a ByteReader in one fixed order. Each
 * decision (which node kind, whether an optional is present, how many entries) comes from the same
 * stream as the contents. Every loop also stops once the reader is empty, so a short input still
 * yields a complete, smaller tree. The depth limit and the caps on entries and text length bound
 * the cost of one input. The two tables make notable numbers frequent rather than leaving them to
 * raw bit patterns.
 */
#include "tree_decoder.hpp"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "utf8_text.hpp"

namespace vellumo::fuzz {

namespace {

// Bounds that keep one input cheap while still nesting a few levels.
constexpr int max_depth = 5;
constexpr std::size_t max_children = 4;
constexpr std::size_t max_text_chars = 12;

// number() picks from this table when its flag is set, so these values turn up far more often than
// raw bits would produce them.
constexpr double notable_doubles[] = {
    0.0,
    -0.0,
    1.0,
    2.0,
    -3.5,
    0.1,
    1e15,
    1e16,
    1e21,
    1e-7,
    1e300,
    -1e300,
    5e-324,
    std::numeric_limits<double>::max(),
    std::numeric_limits<double>::min(),
    std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(),
    std::numeric_limits<double>::quiet_NaN(),
    9007199254740993.0,
};

// value() picks from this table for unsigned hints when its flag is set; otherwise the value comes
// from in_.u64().
constexpr std::uint64_t notable_unsigned[] =
    {0, 1, 9, 10, 255, 4294967296ull, 9223372036854775807ull, 9223372036854775808ull, 18446744073709551615ull};

class Decoder {
public:
    explicit Decoder(ByteReader& reader) : in_(reader) {}

    // The read order here fixes the meaning of every input byte, so changing it or adding a field
    // reinterprets saved corpus entries. type and node_id keep their defaults when their flag is
    // clear.
    ast::Document document() {
        ast::Document doc;
        if (in_.flag()) doc.type = text();
        if (in_.flag()) doc.cover = cover_info();
        doc.title = text();
        doc.subtitle = optional_text();
        doc.description = optional_text();
        doc.metadata = text_map();
        doc.children = nodes(0);
        if (in_.flag()) doc.node_id = text();
        return doc;
    }

private:
    std::string text() { return read_utf8_text(in_, max_text_chars); }

    std::optional<std::string> optional_text() {
        if (!in_.flag()) return std::nullopt;
        return text();
    }

    std::size_t count() { return in_.below(max_children + 1); }

    ast::TextMap text_map() {
        ast::TextMap map;
        // C++17 evaluates the right side of an assignment first, so the value's text is read
        // before the key's. A repeated key overwrites the earlier value, leaving fewer entries
        // than the count read.
        for (std::size_t i = count(); i > 0 && !in_.empty(); --i) map[text()] = text();
        return map;
    }

    ast::CoverInfo cover_info() {
        ast::CoverInfo cover;
        if (in_.flag()) cover.type = text();
        cover.title = text();
        cover.subtitle = text();
        cover.description = text();
        cover.metadata = text_map();
        return cover;
    }

    double number() {
        if (in_.flag()) return notable_doubles[in_.below(std::size(notable_doubles))];
        return in_.raw_double();
    }

    ast::JsonValue value(int depth) {
        // At max_depth only cases 0 to 5 are chosen, leaving out arrays (6) and objects (7), so
        // nesting ends there.
        switch (in_.below(depth >= max_depth ? 6 : 8)) {
            case 0: return nullptr;
            case 1: return in_.flag();
            case 2:
                if (in_.flag()) return notable_unsigned[in_.below(std::size(notable_unsigned))];
                return in_.u64();
            case 3: {
                // Signed integers hold negative values only.
                const std::uint64_t magnitude = in_.flag() ? (in_.u64() >> 1) + 1 : in_.below(3) + 1;
                // 2^63 has no positive int64_t form, so casting and negating it would overflow;
                // the minimum is returned directly instead.
                if (magnitude == (std::uint64_t{1} << 63)) return std::numeric_limits<std::int64_t>::min();
                return -static_cast<std::int64_t>(magnitude);
            }
            case 4: return number();
            case 5: return text();
            case 6: {
                ast::JsonValue::Array array;
                for (std::size_t i = count(); i > 0 && !in_.empty(); --i) array.push_back(value(depth + 1));
                return array;
            }
            default: return hints(depth + 1);
        }
    }

    // The key is read into a local first, so its bytes come before the value's; the depth limit
    // itself is applied in value.
    ast::RenderHints hints(int depth) {
        ast::RenderHints map;
        for (std::size_t i = count(); i > 0 && !in_.empty(); --i) {
            std::string key = text();
            map[std::move(key)] = value(depth);
        }
        return map;
    }

    // Hints count as one level below their node, so a node that is already deep gets scalar-only
    // hint values sooner.
    std::optional<ast::RenderHints> optional_hints(int depth) {
        if (!in_.flag()) return std::nullopt;
        return hints(depth + 1);
    }

    ast::ListItemNode list_item(int depth) {
        ast::ListItemNode item;
        item.text = text();
        // Past max_depth an item reads no child count at all, and its next bytes go straight to
        // node_id.
        if (depth < max_depth)
            for (std::size_t i = count(); i > 0 && !in_.empty(); --i) item.children.push_back(list_item(depth + 1));
        item.node_id = text();
        return item;
    }

    ast::ItemList list_items(int depth) {
        ast::ItemList items;
        for (std::size_t i = count(); i > 0 && !in_.empty(); --i) items.push_back(list_item(depth + 1));
        return items;
    }

    ast::NodeList nodes(int depth) {
        ast::NodeList list;
        // Each node() call raises the depth by one, so nodes(0) allows sections and admonitions
        // nested five deep before child lists come back empty.
        if (depth >= max_depth) return list;
        for (std::size_t i = count(); i > 0 && !in_.empty(); --i) list.push_back(node(depth + 1));
        return list;
    }

    ast::Node node(int depth) {
        switch (in_.below(10)) {
            case 0: {
                ast::SectionNode s;
                s.number = text();
                s.title = text();
                s.level = in_.byte();
                s.children = nodes(depth);
                s.node_id = text();
                // The line number comes either from a full u64 or from a single byte, so small
                // line numbers are common too.
                if (in_.flag()) s.source = ast::SourceRef{in_.flag() ? in_.u64() : in_.byte()};
                s.semantic_type = optional_text();
                s.render_hints = optional_hints(depth);
                return s;
            }
            case 1: return ast::Paragraph{text(), text()};
            case 2: {
                ast::BulletList list;
                list.items = list_items(depth);
                list.node_id = text();
                return list;
            }
            case 3: {
                ast::OrderedList list;
                list.items = list_items(depth);
                list.node_id = text();
                return list;
            }
            // A list item can also stand as a node on its own, outside any list.
            case 4: return list_item(depth);
            case 5: {
                ast::Cover c;
                c.layout = text();
                c.fields = text_map();
                c.node_id = text();
                return c;
            }
            case 6: {
                ast::FigureNode f;
                f.src = text();
                f.alt = optional_text();
                f.caption = optional_text();
                f.width = optional_text();
                f.render_hints = optional_hints(depth);
                f.node_id = text();
                return f;
            }
            case 7: {
                ast::CodeBlockNode c;
                c.language = optional_text();
                c.content = text();
                c.caption = optional_text();
                c.render_hints = optional_hints(depth);
                c.node_id = text();
                return c;
            }
            case 8: {
                ast::TableNode t;
                t.data_source = text();
                t.caption = optional_text();
                // columns can be present yet empty when the flag is set and the count read is
                // zero.
                if (in_.flag()) {
                    t.columns.emplace();
                    for (std::size_t i = count(); i > 0 && !in_.empty(); --i) t.columns->push_back(text());
                }
                t.render_hints = optional_hints(depth);
                t.node_id = text();
                return t;
            }
            default: {
                ast::AdmonitionNode a;
                a.level = text();
                a.children = nodes(depth);
                a.render_hints = optional_hints(depth);
                a.node_id = text();
                return a;
            }
        }
    }

    ByteReader& in_;
};

}  // namespace

ast::Document decode_document(ByteReader& reader) { return Decoder(reader).document(); }

}  // namespace vellumo::fuzz
