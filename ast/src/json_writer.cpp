#include "vellumo/ast/json_writer.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vellumo::ast {

namespace {

// What a JSON string holds for each byte: the byte itself (length 0 here) or
// its escape. Control characters, '"' and '\\' are escaped; the usual control
// characters by their short forms.
struct JsonEscape {
    std::array<char, 6> text{};
    std::uint8_t length = 0;
};

constexpr std::array<JsonEscape, 256> json_escapes = [] {
    constexpr char hex[] = "0123456789abcdef";
    std::array<JsonEscape, 256> table{};
    for (unsigned c = 0; c < 0x20; ++c) table[c] = {{'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]}, 6};
    const auto short_form = [&table](unsigned char c, char letter) { table[c] = {{'\\', letter}, 2}; };
    short_form('"', '"');
    short_form('\\', '\\');
    short_form('\b', 'b');
    short_form('\t', 't');
    short_form('\n', 'n');
    short_form('\f', 'f');
    short_form('\r', 'r');
    return table;
}();

bool needs_json_escape(char c) { return json_escapes[static_cast<unsigned char>(c)].length != 0; }

// The index of the first byte at or after `from` that needs escaping, or the
// text's size. Plain runs are skipped sixteen bytes at a time with SSE2 where
// the compiler targets it, then eight at a time: a word needs a closer look
// when one of its bytes is below 0x20 or equal to '"' or '\\' (the classic
// "has zero byte" and "has byte less than" word tricks, exact for "is there
// any"); the table decides byte by byte from there. Every path finds the same
// byte.
std::size_t find_json_escape(std::string_view text, std::size_t from) {
    std::size_t i = from;
#ifdef __SSE2__
    const __m128i below_space_max = _mm_set1_epi8(0x1f);
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    for (; i + 16 <= text.size(); i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(bytes, below_space_max), below_space_max);
        const __m128i special = _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash));
        const int found = _mm_movemask_epi8(_mm_or_si128(control, special));
        if (found != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(found)));
    }
#endif
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    const auto has_zero_byte = [](std::uint64_t word) { return (word - ones) & ~word & highs; };
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        const std::uint64_t below_space = (word - ones * 0x20) & ~word & highs;
        if (below_space | has_zero_byte(word ^ (ones * '"')) | has_zero_byte(word ^ (ones * '\\'))) break;
    }
    while (i < text.size() && !needs_json_escape(text[i])) ++i;
    return i;
}

}  // namespace

// The plain runs between escapes are copied whole.
void append_json_string(std::string& out, std::string_view text) {
    out.push_back('"');
    std::size_t run_start = 0;
    for (std::size_t i = find_json_escape(text, 0); i < text.size(); i = find_json_escape(text, i)) {
        const JsonEscape& escape = json_escapes[static_cast<unsigned char>(text[i])];
        out.append(text.data() + run_start, i - run_start);
        out.append(escape.text.data(), escape.length);
        run_start = ++i;
    }
    out.append(text.data() + run_start, text.size() - run_start);
    out.push_back('"');
}

void append_json_double(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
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

template <typename Integer>
void append_integer(std::string& out, Integer value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Streams the indented layout: containers open with their bracket, every member
// starts on its own line, and an empty container closes right after opening.
class Writer {
public:
    using Sink = std::function<void(std::string_view)>;

    explicit Writer(std::string& out) : out_(out) {}
    // Hands the text written so far to `sink` whenever it reaches `piece_size`.
    Writer(std::string& out, std::size_t piece_size, const Sink& sink)
        : out_(out), piece_size_(piece_size), sink_(&sink) {}

    // Called between elements: passes on a full piece.
    void pass_on_full_piece() {
        if (sink_ && out_.size() >= piece_size_) pass_on();
    }
    void pass_on() {
        (*sink_)(out_);
        out_.clear();
    }

    void open(char bracket) {
        out_.push_back(bracket);
        has_member_.push_back(false);
    }
    void close(char bracket) {
        const bool had_member = has_member_.back();
        has_member_.pop_back();
        if (had_member) out_ += line_start(has_member_.size(), false);
        out_.push_back(bracket);
    }
    // Starts an array element.
    void element() { out_ += member_start(); }
    // Starts an object member whose key is a field name of the tree's records,
    // which needs no escaping, and ": ".
    void field(std::string_view name) {
        out_ += member_start();
        out_.push_back('"');
        out_ += name;
        out_.append("\": ", 3);
    }
    // Starts an object member whose key is text from the tree (a map key).
    void key(std::string_view name) {
        element();
        append_json_string(out_, name);
        out_ += ": ";
    }

    void string(std::string_view text) { append_json_string(out_, text); }
    void raw(std::string_view text) { out_ += text; }
    std::string& out() { return out_; }

private:
    // A line break and the indentation of the innermost container's members,
    // after a comma for every member but its first.
    std::string_view member_start() {
        const bool after_another = has_member_.back();
        has_member_.back() = true;
        return line_start(has_member_.size(), after_another);
    }

    // A line break and the indentation of `depth`, after a comma if asked:
    // one append, from a text grown for deeper nesting when needed.
    std::string_view line_start(std::size_t depth, bool comma) {
        const std::size_t length = 2 + 2 * depth;
        if (line_starts_.size() < length) line_starts_.resize(length, ' ');
        const std::string_view text(line_starts_.data(), length);
        return comma ? text : text.substr(1);
    }

    std::string& out_;
    std::string line_starts_ = ",\n" + std::string(128, ' ');
    std::vector<char> has_member_;  // per open container: whether it has a member yet
    std::size_t piece_size_ = 0;
    const Sink* sink_ = nullptr;
};

void write_value(Writer& w, const JsonValue& value);

void write_text_map(Writer& w, const TextMap& map) {
    w.open('{');
    for (const auto& [k, v] : map) {
        w.key(k);
        w.string(v);
    }
    w.close('}');
}

void write_hints(Writer& w, const RenderHints& hints) {
    w.open('{');
    for (const auto& [k, v] : hints) {
        w.key(k);
        write_value(w, v);
    }
    w.close('}');
}

struct ValueVisitor {
    Writer& w;
    void operator()(std::monostate) const { w.raw("null"); }
    void operator()(bool b) const { w.raw(b ? "true" : "false"); }
    void operator()(std::uint64_t n) const { append_integer(w.out(), n); }
    void operator()(std::int64_t n) const { append_integer(w.out(), n); }
    void operator()(double d) const { append_json_double(w.out(), d); }
    void operator()(const std::string& s) const { w.string(s); }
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

void write_optional_text(Writer& w, std::string_view name, const std::optional<std::string>& text) {
    if (!text) return;
    w.field(name);
    w.string(*text);
}

void write_optional_hints(Writer& w, const std::optional<RenderHints>& hints) {
    if (!hints) return;
    w.field("render_hints");
    write_hints(w, *hints);
}

void write_node(Writer& w, const Node& node);

void write_nodes(Writer& w, const NodeList& nodes) {
    w.open('[');
    for (const auto& node : nodes) {
        w.element();
        write_node(w, node);
        w.pass_on_full_piece();
    }
    w.close(']');
}

// The fields of a list item after its optional "type" key.
void write_list_item_fields(Writer& w, const ListItemNode& item);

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

void write_list_item_fields(Writer& w, const ListItemNode& item) {
    w.field("text");
    w.string(item.text);
    if (!item.children.empty()) {
        w.field("children");
        write_items(w, item.children);
    }
    w.field("node_id");
    w.string(item.node_id);
}

struct NodeVisitor {
    Writer& w;

    void operator()(const SectionNode& s) const {
        w.field("number");
        w.string(s.number);
        w.field("title");
        w.string(s.title);
        w.field("level");
        append_integer(w.out(), unsigned{s.level});
        w.field("children");
        write_nodes(w, s.children);
        w.field("node_id");
        w.string(s.node_id);
        if (s.source) {
            w.field("source");
            w.open('{');
            w.field("line");
            append_integer(w.out(), s.source->line);
            w.close('}');
        }
        write_optional_text(w, "semantic_type", s.semantic_type);
        write_optional_hints(w, s.render_hints);
    }
    void operator()(const Paragraph& p) const {
        w.field("text");
        w.string(p.text);
        w.field("node_id");
        w.string(p.node_id);
    }
    void operator()(const BulletList& l) const { list(l.items, l.node_id); }
    void operator()(const OrderedList& l) const { list(l.items, l.node_id); }
    void operator()(const ListItemNode& item) const { write_list_item_fields(w, item); }
    void operator()(const Cover& c) const {
        w.field("layout");
        w.string(c.layout);
        w.field("fields");
        write_text_map(w, c.fields);
        w.field("node_id");
        w.string(c.node_id);
    }
    void operator()(const FigureNode& f) const {
        w.field("src");
        w.string(f.src);
        write_optional_text(w, "alt", f.alt);
        write_optional_text(w, "caption", f.caption);
        write_optional_text(w, "width", f.width);
        write_optional_hints(w, f.render_hints);
        w.field("node_id");
        w.string(f.node_id);
    }
    void operator()(const CodeBlockNode& c) const {
        write_optional_text(w, "language", c.language);
        w.field("content");
        w.string(c.content);
        write_optional_text(w, "caption", c.caption);
        write_optional_hints(w, c.render_hints);
        w.field("node_id");
        w.string(c.node_id);
    }
    void operator()(const TableNode& t) const {
        w.field("data_source");
        w.string(t.data_source);
        write_optional_text(w, "caption", t.caption);
        if (t.columns) {
            w.field("columns");
            w.open('[');
            for (const auto& column : *t.columns) {
                w.element();
                w.string(column);
            }
            w.close(']');
        }
        write_optional_hints(w, t.render_hints);
        w.field("node_id");
        w.string(t.node_id);
    }
    void operator()(const AdmonitionNode& a) const {
        w.field("level");
        w.string(a.level);
        w.field("children");
        write_nodes(w, a.children);
        write_optional_hints(w, a.render_hints);
        w.field("node_id");
        w.string(a.node_id);
    }

    void list(const ItemList& items, const std::string& node_id) const {
        w.field("items");
        write_items(w, items);
        w.field("node_id");
        w.string(node_id);
    }
};

void write_node(Writer& w, const Node& node) {
    w.open('{');
    w.field("type");
    w.string(node_type_tag(node));
    node.visit(NodeVisitor{w});
    w.close('}');
}

void write_cover(Writer& w, const CoverInfo& cover) {
    w.open('{');
    w.field("type");
    w.string(cover.type);
    w.field("title");
    w.string(cover.title);
    if (!cover.subtitle.empty()) {
        w.field("subtitle");
        w.string(cover.subtitle);
    }
    if (!cover.description.empty()) {
        w.field("description");
        w.string(cover.description);
    }
    if (!cover.metadata.empty()) {
        w.field("metadata");
        write_text_map(w, cover.metadata);
    }
    w.close('}');
}

void write_document(Writer& w, const Document& document) {
    w.open('{');
    w.field("type");
    w.string(document.type);
    if (document.cover) {
        w.field("cover");
        write_cover(w, *document.cover);
    }
    w.field("title");
    w.string(document.title);
    write_optional_text(w, "subtitle", document.subtitle);
    write_optional_text(w, "description", document.description);
    if (!document.metadata.empty()) {
        w.field("metadata");
        write_text_map(w, document.metadata);
    }
    w.field("children");
    write_nodes(w, document.children);
    w.field("node_id");
    w.string(document.node_id);
    w.close('}');
}

}  // namespace

std::string to_json(const Document& document) {
    std::string out;
    Writer w(out);
    write_document(w, document);
    return out;
}

void to_json(const Document& document, std::size_t piece_size, const std::function<void(std::string_view)>& sink) {
    std::string piece;
    piece.reserve(piece_size + piece_size / 4);
    Writer w(piece, piece_size, sink);
    write_document(w, document);
    w.pass_on();
}

}  // namespace vellumo::ast
