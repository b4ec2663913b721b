/*
 * Turns a document tree into indented JSON text, either handed to a sink in pieces or returned
 * whole. write_document walks the tree from the top through the Layout writer: each node becomes
 * an object whose first member is its type tag, then its kind's fields in a fixed order, and node
 * lists and item lists recurse. After each element of such a list the writer may pass a full piece
 * to the sink, so the text leaves in pieces of about piece_size. Doubles are formatted by
 * append_json_double, and the string-returning to_json runs the walk twice, once to measure and
 * once to fill.
 */
#include "vellumo/ast/json_writer.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "json_escape.hpp"
#include "json_output.hpp"

namespace vellumo::ast {

namespace {

// Appends `part` escaped, between quotes if `quoted`: the room of the longest
// escape for every byte is set aside, and what the escapes leave over given
// back.
void append_escaped(std::string& out, std::string_view part, bool quoted) {
    const std::size_t start = out.size();
    // The worst case for every byte, plus two for the quotes: with quotes, a 10-byte part sets
    // aside 10 times max_escaped_size plus 2.
    const std::size_t room = json::max_escaped_size * part.size() + (quoted ? 2 : 0);
    // The string grows to start + room, the callback writes past the old text, and the length it
    // returns cuts the string back, so the bytes the escapes did not use are dropped unread.
    out.resize_and_overwrite(start + room, [&](char* data, std::size_t) {
        char* end = data + start;
        if (quoted) *end++ = '"';
        end = json::write_escaped(end, part);
        if (quoted) *end++ = '"';
        // Counted from data, so the returned length includes the text that was already there.
        return static_cast<std::size_t>(end - data);
    });
}

}  // namespace

// A long text in parts, so that the room set aside stays small next to it.
void append_json_string(std::string& out, std::string_view text) {
    constexpr std::size_t part_size = std::size_t{64} * 1024;
    // Up to 64 KiB goes in one call, with its quotes.
    if (text.size() <= part_size) {
        append_escaped(out, text, true);
        return;
    }
    // Longer text gets its quotes here, once, and its parts go in unquoted: 150 KiB is escaped as
    // parts of 64, 64 and 22 KiB.
    out.push_back('"');
    for (std::size_t from = 0; from < text.size(); from += part_size)
        append_escaped(out, text.substr(from, part_size), false);
    out.push_back('"');
}

void append_json_double(std::string& out, double value) {
    // NaN and the infinities have no JSON number form, so they become null.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // Negative zero compares equal to 0.0 too, so both zeros land here and signbit tells them
    // apart.
    if (value == 0.0) {
        // Keeps the sign of negative zero, which JSON readers read back as -0.0.
        out += std::signbit(value) ? "-0.0" : "0.0";
        return;
    }
    // std::to_chars with a format and no precision gives the shortest digits
    // that read back to the same value. The notation depends on the magnitude
    // alone: plain from 1e-5 up to 1e16, exponent notation outside.
    constexpr double smallest_plain = 1e-5;
    constexpr double largest_plain_bound = 1e16;
    const double magnitude = std::fabs(value);
    char buffer[64];
    // Traced: 0.25 gives "0.25"; 3.0 gives "3", then ".0" is added; 1e16 fails the upper bound and
    // takes the scientific branch.
    if (magnitude >= smallest_plain && magnitude < largest_plain_bound) {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        const std::string_view digits(buffer, static_cast<std::size_t>(result.ptr - buffer));
        out += digits;
        // A whole number still shows that it is a float.
        if (digits.find('.') == std::string_view::npos) out += ".0";
        return;
    }
    // The scientific form writes the exponent as printf does ("1e-07",
    // "1.5e+16"): drop the plus sign and the leading zeros of the exponent.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    out += text.substr(0, e + 1);
    std::size_t pos = e + 1;
    if (text[pos] == '-') out.push_back(text[pos]);
    if (text[pos] == '-' || text[pos] == '+') ++pos;
    while (pos + 1 < text.size() && text[pos] == '0') ++pos;
    out += text.substr(pos);
}

namespace {

using Writer = json::Layout;
using json::Key;

// The keys of the trees' records.
namespace keys {
// Each key is built at compile time with its quotes, colon and space, ready for field() to copy in
// one fixed-size store.
constexpr Key alt = Key::of("alt");
constexpr Key caption = Key::of("caption");
constexpr Key children = Key::of("children");
constexpr Key columns = Key::of("columns");
constexpr Key content = Key::of("content");
constexpr Key cover = Key::of("cover");
constexpr Key data_source = Key::of("data_source");
constexpr Key description = Key::of("description");
constexpr Key fields = Key::of("fields");
constexpr Key items = Key::of("items");
constexpr Key language = Key::of("language");
constexpr Key layout = Key::of("layout");
constexpr Key level = Key::of("level");
constexpr Key line = Key::of("line");
constexpr Key metadata = Key::of("metadata");
constexpr Key node_id = Key::of("node_id");
constexpr Key number = Key::of("number");
constexpr Key render_hints = Key::of("render_hints");
constexpr Key semantic_type = Key::of("semantic_type");
constexpr Key source = Key::of("source");
constexpr Key src = Key::of("src");
constexpr Key subtitle = Key::of("subtitle");
constexpr Key text = Key::of("text");
constexpr Key title = Key::of("title");
// The plain "type" key, for the document and the cover, whose type value is a text of the tree
// rather than a node kind's tag.
constexpr Key type = Key::of("type");
constexpr Key width = Key::of("width");
}  // namespace keys

// Every node's first member, its "type" with the tag of its kind, by the
// kind's index (the order of node_type_tag).
constexpr std::array<Key, Node::kind_count> node_type_fields = {
    Key::typed("section"),   Key::typed("paragraph"),  Key::typed("bullet_list"), Key::typed("ordered_list"),
    Key::typed("list_item"), Key::typed("cover"),      Key::typed("figure"),      Key::typed("code_block"),
    Key::typed("table"),     Key::typed("admonition"),
};

// Declared ahead because values nest: write_value, ValueVisitor and write_hints call one another.
void write_value(Writer& w, const JsonValue& value);

// Writes the entries in the map's own iteration order, each key and value escaped as a string; an
// empty map closes right after opening, as {}.
void write_text_map(Writer& w, const TextMap& map) {
    w.open('{');
    for (const auto& [k, v] : map) {
        w.key(k);
        w.string(v);
    }
    w.close('}');
}

// Like write_text_map, but each value may be any JSON value, nested to any depth through
// write_value.
void write_hints(Writer& w, const RenderHints& hints) {
    w.open('{');
    for (const auto& [k, v] : hints) {
        w.key(k);
        write_value(w, v);
    }
    w.close('}');
}

// One overload for each alternative of the value's variant: std::visit does not compile if one is
// left unhandled.
struct ValueVisitor {
    Writer& w;
    void operator()(std::monostate) const { w.raw("null"); }
    void operator()(bool b) const { w.raw(b ? "true" : "false"); }
    void operator()(std::uint64_t n) const { w.integer(n); }
    void operator()(std::int64_t n) const { w.integer(n); }
    // append_json_double writes into a std::string, so the number is formatted into a temporary
    // and then copied in raw.
    void operator()(double d) const {
        std::string text;
        append_json_double(text, d);
        w.raw(text);
    }
    void operator()(const std::string& s) const { w.string(s); }
    // Each element starts its own line at the array's depth and may itself be an array or an
    // object.
    void operator()(const JsonValue::Array& array) const {
        w.open('[');
        for (const auto& element : array) {
            w.element();
            write_value(w, element);
        }
        w.close(']');
    }
    void operator()(const JsonValue::Object& object) const { write_hints(w, object); }
};

void write_value(Writer& w, const JsonValue& value) { std::visit(ValueVisitor{w}, value.value); }

// A disengaged optional leaves the member out entirely rather than writing null; an engaged empty
// text still writes "".
void write_optional_text(Writer& w, const Key& name, const std::optional<std::string>& text) {
    if (!text) return;
    w.field(name);
    w.string(*text);
}

void write_optional_hints(Writer& w, const std::optional<RenderHints>& hints) {
    if (!hints) return;
    w.field(keys::render_hints);
    write_hints(w, *hints);
}

// Declared ahead because sections and admonitions hold node lists of their own.
void write_node(Writer& w, const Node& node);

void write_nodes(Writer& w, const NodeList& nodes) {
    w.open('[');
    for (const auto& node : nodes) {
        w.element();
        write_node(w, node);
        // Between nodes the buffer passes its piece on once it has reached piece_size, so a piece
        // can run past that size by the text of the node that crossed it.
        w.pass_on_full_piece();
    }
    w.close(']');
}

// The fields of a list item after its optional "type" key.
void write_list_item_fields(Writer& w, const ListItemNode& item);

// Items are written as bare objects with no type member, unlike a list item standing as a node,
// which write_node tags first.
void write_items(Writer& w, const ItemList& items) {
    w.open('[');
    for (const auto& item : items) {
        w.element();
        w.open('{');
        write_list_item_fields(w, item);
        w.close('}');
        w.pass_on_full_piece();
    }
    w.close(']');
}

// Members in this order: text, children only when the item has any, then node_id.
void write_list_item_fields(Writer& w, const ListItemNode& item) {
    w.field(keys::text);
    w.string(item.text);
    if (!item.children.empty()) {
        w.field(keys::children);
        write_items(w, item.children);
    }
    w.field(keys::node_id);
    w.string(item.node_id);
}

// Writes a node's members after its type field; the order of calls in each overload is the order
// of keys in the output.
struct NodeVisitor {
    Writer& w;

    void operator()(const SectionNode& s) const {
        w.field(keys::number);
        w.string(s.number);
        w.field(keys::title);
        w.string(s.title);
        w.field(keys::level);
        // Widened to unsigned with braces, which reject a narrowing conversion at compile time,
        // and written as a number.
        w.integer(unsigned{s.level});
        w.field(keys::children);
        write_nodes(w, s.children);
        w.field(keys::node_id);
        w.string(s.node_id);
        // A known source becomes a nested object holding only its line.
        if (s.source) {
            w.field(keys::source);
            w.open('{');
            w.field(keys::line);
            w.integer(s.source->line);
            w.close('}');
        }
        write_optional_text(w, keys::semantic_type, s.semantic_type);
        write_optional_hints(w, s.render_hints);
    }
    void operator()(const Paragraph& p) const {
        w.field(keys::text);
        w.string(p.text);
        w.field(keys::node_id);
        w.string(p.node_id);
    }
    // Both list kinds write the same members; only the tag written by write_node tells them apart.
    void operator()(const BulletList& l) const { list(l.items, l.node_id); }
    void operator()(const OrderedList& l) const { list(l.items, l.node_id); }
    void operator()(const ListItemNode& item) const { write_list_item_fields(w, item); }
    void operator()(const Cover& c) const {
        w.field(keys::layout);
        w.string(c.layout);
        w.field(keys::fields);
        write_text_map(w, c.fields);
        w.field(keys::node_id);
        w.string(c.node_id);
    }
    void operator()(const FigureNode& f) const {
        w.field(keys::src);
        w.string(f.src);
        write_optional_text(w, keys::alt, f.alt);
        write_optional_text(w, keys::caption, f.caption);
        write_optional_text(w, keys::width, f.width);
        write_optional_hints(w, f.render_hints);
        w.field(keys::node_id);
        w.string(f.node_id);
    }
    void operator()(const CodeBlockNode& c) const {
        write_optional_text(w, keys::language, c.language);
        w.field(keys::content);
        w.string(c.content);
        write_optional_text(w, keys::caption, c.caption);
        write_optional_hints(w, c.render_hints);
        w.field(keys::node_id);
        w.string(c.node_id);
    }
    void operator()(const TableNode& t) const {
        w.field(keys::data_source);
        w.string(t.data_source);
        write_optional_text(w, keys::caption, t.caption);
        if (t.columns) {
            w.field(keys::columns);
            w.open('[');
            for (const auto& column : *t.columns) {
                w.element();
                w.string(column);
            }
            w.close(']');
        }
        write_optional_hints(w, t.render_hints);
        w.field(keys::node_id);
        w.string(t.node_id);
    }
    void operator()(const AdmonitionNode& a) const {
        w.field(keys::level);
        // An admonition's level is written as a string, where a section's is an integer.
        w.string(a.level);
        w.field(keys::children);
        write_nodes(w, a.children);
        write_optional_hints(w, a.render_hints);
        w.field(keys::node_id);
        w.string(a.node_id);
    }

    void list(const ItemList& items, const std::string& node_id) const {
        w.field(keys::items);
        write_items(w, items);
        w.field(keys::node_id);
        w.string(node_id);
    }
};

// The tag is picked from node_type_fields by the variant's index, so that array must list the tags
// in the order of the node kinds: a reordering would mislabel nodes and still compile.
void write_node(Writer& w, const Node& node) {
    w.open('{');
    w.field(node_type_fields[node.index()]);
    node.visit(NodeVisitor{w});
    w.close('}');
}

// Subtitle, description and metadata are left out when empty, where the document tests optionals
// for its subtitle and description.
void write_cover(Writer& w, const CoverInfo& cover) {
    w.open('{');
    w.field(keys::type);
    w.string(cover.type);
    w.field(keys::title);
    w.string(cover.title);
    if (!cover.subtitle.empty()) {
        w.field(keys::subtitle);
        w.string(cover.subtitle);
    }
    if (!cover.description.empty()) {
        w.field(keys::description);
        w.string(cover.description);
    }
    if (!cover.metadata.empty()) {
        w.field(keys::metadata);
        write_text_map(w, cover.metadata);
    }
    w.close('}');
}

// Members in this order: type, the cover if any, title, subtitle and description when present,
// non-empty metadata, children, node_id.
void write_document(Writer& w, const Document& document) {
    w.open('{');
    w.field(keys::type);
    w.string(document.type);
    if (document.cover) {
        w.field(keys::cover);
        write_cover(w, *document.cover);
    }
    w.field(keys::title);
    w.string(document.title);
    write_optional_text(w, keys::subtitle, document.subtitle);
    write_optional_text(w, keys::description, document.description);
    if (!document.metadata.empty()) {
        w.field(keys::metadata);
        write_text_map(w, document.metadata);
    }
    w.field(keys::children);
    write_nodes(w, document.children);
    w.field(keys::node_id);
    w.string(document.node_id);
    w.close('}');
}

}  // namespace

// Measured first, then written in pieces that stay in the processor's cache
// into a string of exactly that size: it is allocated once and never copied
// to grow (the writing costs less than the memory traffic of growing it).
std::string to_json(const Document& document) {
    constexpr std::size_t piece_size = std::size_t{64} * 1024;
    std::size_t size = 0;
    // First pass: the sink only adds up the piece sizes and keeps no text.
    to_json(document, piece_size, [&size](std::string_view piece) { size += piece.size(); });
    std::string text;
    text.reserve(size);
    // The second pass over the same tree yields the same text, so the appends stay within the
    // reserved size and the string never reallocates.
    to_json(document, piece_size, [&text](std::string_view piece) { text += piece; });
    return text;
}

void to_json(const Document& document, std::size_t piece_size, const std::function<void(std::string_view)>& sink) {
    // The buffer keeps a reference to the sink, which as a parameter of this call outlives it.
    json::Buffer buffer(piece_size, sink);
    Writer w(buffer);
    write_document(w, document);
    // Hands over whatever text remains since the last piece, possibly none; without it the end of
    // the JSON would never reach the sink.
    buffer.finish();
}

}  // namespace vellumo::ast
