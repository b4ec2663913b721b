// The trees' JSON against a plain byte-by-byte writer of the same layout: the
// writer stores whole blocks and fixed-size pieces past what it keeps, so
// every length around a block, every byte at every position, texts longer
// than the parts they are escaped in, nesting deeper than a line start's
// single store, and every piece size must still give the same text.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vellumo/ast/json_writer.hpp"

namespace vellumo::ast {
namespace {

std::string reference_string(std::string_view text) {
    constexpr char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += {'\\', c};
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\b') {
            out += "\\b";
        } else if (c == '\f') {
            out += "\\f";
        } else if (byte < 0x20) {
            out += {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xF]};
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Depth 3 gives a newline and six spaces.
std::string indent(int depth) { return "\n" + std::string(static_cast<std::size_t>(2 * depth), ' '); }

void reference_value(std::string& out, const JsonValue& value, int depth);

// Puts each element on its own line one level deeper, with a comma before all but the first. An
// empty array is [] with no line break.
void reference_array(std::string& out, const JsonValue::Array& array, int depth) {
    out += '[';
    for (std::size_t i = 0; i < array.size(); ++i) {
        out += (i == 0 ? "" : ",") + indent(depth + 1);
        reference_value(out, array[i], depth + 1);
    }
    out += (array.empty() ? "" : indent(depth)) + "]";
}

// Members follow the object's own iteration order.
void reference_object(std::string& out, const JsonValue::Object& object, int depth) {
    out += '{';
    bool first = true;
    for (const auto& [key, member] : object) {
        out += (first ? "" : ",") + indent(depth + 1) + reference_string(key) + ": ";
        reference_value(out, member, depth + 1);
        first = false;
    }
    out += (object.empty() ? "" : indent(depth)) + "}";
}

// Exactly one alternative holds, so only one branch appends. Doubles go through the writer's own
// append_json_double, so their form is not checked independently here.
void reference_value(std::string& out, const JsonValue& value, int depth) {
    const JsonValue::Storage& v = value.value;
    if (std::holds_alternative<JsonValue::Null>(v)) out += "null";
    if (const auto* b = std::get_if<bool>(&v)) out += *b ? "true" : "false";
    if (const auto* n = std::get_if<std::uint64_t>(&v)) out += std::to_string(*n);
    if (const auto* n = std::get_if<std::int64_t>(&v)) out += std::to_string(*n);
    if (const auto* d = std::get_if<double>(&v)) append_json_double(out, *d);
    if (const auto* s = std::get_if<std::string>(&v)) out += reference_string(*s);
    if (const auto* a = std::get_if<JsonValue::Array>(&v)) reference_array(out, *a, depth);
    if (const auto* o = std::get_if<JsonValue::Object>(&v)) reference_object(out, *o, depth);
}

// A document of one node, as the writer lays it out, `members` being that
// node's members after its type (each starting with its key).
std::string reference_document(std::string_view type, const std::vector<std::string>& members) {
    // Builds the fixed frame of a Document holding only this node: the document's members at depth
    // 1, the node's object at depth 2 and its members at depth 3.
    std::string out = "{" + indent(1) + "\"type\": \"document\"," + indent(1) + "\"title\": \"\"," + indent(1) +
                      "\"children\": [" + indent(2) + "{" + indent(3) + "\"type\": \"" + std::string(type) + "\"";
    for (const std::string& member : members) out += "," + indent(3) + member;
    return out + indent(2) + "}" + indent(1) + "]," + indent(1) + "\"node_id\": \"doc\"" + indent(0) + "}";
}

Document document_of(Node node) {
    Document document;
    document.children.push_back(std::move(node));
    return document;
}

// Lengths 1 to 40 times 256 bytes times every position make about 210,000 texts.
TEST(JsonLayout, EveryByteAtEveryPositionOfTextsAroundABlock) {
    for (std::size_t length = 1; length <= 40; ++length) {
        for (unsigned byte = 0; byte < 256; ++byte) {
            for (std::size_t at = 0; at < length; ++at) {
                std::string text(length, 'a');
                text[at] = static_cast<char>(byte);
                // A second escape further on, to restart from after the first.
                if (at + 3 < length) text[at + 3] = '"';
                std::string out = "before";
                append_json_string(out, text);
                ASSERT_EQ(out, "before" + reference_string(text)) << length << " " << byte << " " << at;
            }
        }
    }
}

TEST(JsonLayout, TextsMadeOfEscapesAndNonAscii) {
    const std::string pieces[] = {"\x01", "\"", "\\", "\n", "\x1f", "\x7f", "\xc3\xa9", "\xe2\x80\xa8", "z", "\x80"};
    // A fixed seed and a linear congruential step give the same texts on every run, and the
    // state's top byte picks the piece.
    std::uint32_t state = 1;
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        // Counts run from 0 to 89 and repeat, so the empty text is among the cases.
        const std::size_t count = round % 90;
        for (std::size_t i = 0; i < count; ++i) {
            state = state * 1664525u + 1013904223u;
            text += pieces[(state >> 24) % std::size(pieces)];
        }
        std::string out;
        append_json_string(out, text);
        ASSERT_EQ(out, reference_string(text)) << round;
    }
}

// Long texts are escaped in parts: escapes on both sides of every part's end.
TEST(JsonLayout, LongTextsAreWrittenWhole) {
    for (const std::size_t length : {4095u, 4096u, 4097u, 8191u, 8193u, 12288u, 100'000u}) {
        std::string text(length, 'w');
        // Writes four escape bytes at each step of 4096, alternating 0x02 and quote, so each group
        // spans 4094 to 4097, across a multiple of 4096. For length 8193 the groups start at 4094
        // and 8190, and the second is clipped at 8192.
        for (std::size_t at = 4094; at < length; at += 4096) {
            for (std::size_t i = at; i < at + 4 && i < length; ++i) text[i] = i % 2 == 0 ? '\x02' : '"';
        }
        // The last byte is an escape, so the final part ends with one.
        text.back() = '\\';
        const std::string expected =
            reference_document("paragraph", {"\"text\": " + reference_string(text), "\"node_id\": \"p\""});
        EXPECT_EQ(to_json(document_of(Node(Paragraph{text, "p"}))), expected) << length;
        std::string appended = "before";
        append_json_string(appended, text);
        EXPECT_EQ(appended, "before" + reference_string(text)) << length;
    }
}

// Arrays and objects in turn, `depth` levels around a few scalars, with
// empty containers and keys that need escaping on the way.
JsonValue nested_value(int depth) {
    // The innermost value has a key needing three escapes, an array of numbers, a boolean, null
    // and a string with a control byte, and an empty object.
    JsonValue value(JsonValue::Object{{"k\"\\\x01", JsonValue(JsonValue::Array{1, -2, 2.5, true, nullptr, "v\x1f"})},
                                      {"empty", JsonValue(JsonValue::Object{})}});
    for (int i = 0; i < depth; ++i) {
        // Even steps wrap the value in an array beside an empty array and a string, and odd steps
        // wrap it in a one-member object.
        if (i % 2 == 0) {
            value = JsonValue(JsonValue::Array{std::move(value), JsonValue(JsonValue::Array{}), "x"});
        } else {
            value = JsonValue(JsonValue::Object{{"level" + std::to_string(i), std::move(value)}});
        }
    }
    return value;
}

Document figure_with_hints(const JsonValue& hints) {
    FigureNode figure;
    figure.src = "f.svg";
    figure.render_hints = RenderHints{{"deep", hints}};
    figure.node_id = "fig";
    return document_of(Node(std::move(figure)));
}

TEST(JsonLayout, NestingAtEveryDepthUpTo100) {
    for (int depth = 0; depth <= 100; ++depth) {
        const JsonValue hints = nested_value(depth);
        // The expected text mirrors the writer's depths: render_hints is a member at depth 3, and
        // its "deep" value is written at depth 4.
        std::string hints_text = "\"render_hints\": {" + indent(4) + "\"deep\": ";
        reference_value(hints_text, hints, 4);
        hints_text += indent(3) + "}";
        const std::string expected =
            reference_document("figure", {"\"src\": \"f.svg\"", hints_text, "\"node_id\": \"fig\""});
        ASSERT_EQ(to_json(figure_with_hints(hints)), expected) << depth;
    }
}

TEST(JsonLayout, PiecesOfEverySizeJoinToTheWholeText) {
    // Deep hints, 300 paragraphs of growing length each ending in a quote, and one 50,000-byte run
    // of control bytes give a text far longer than most piece sizes.
    Document document = figure_with_hints(nested_value(80));
    for (int i = 0; i < 300; ++i) {
        document.children.push_back(
            Node(Paragraph{std::string(static_cast<std::size_t>(i * 37), 'p') + "\"", "p" + std::to_string(i)}));
    }
    document.children.push_back(Node(Paragraph{std::string(50'000, '\x03'), "long"}));
    const std::string whole = to_json(document);
    // Sizes run from 0 to far above the text's length, and at every size the pieces must join to
    // exactly the whole text.
    for (const std::size_t piece_size : {0u, 1u, 2u, 3u, 64u, 1000u, 4096u, 65536u, 262144u, 100'000'000u}) {
        std::string joined;
        std::size_t pieces = 0;
        to_json(document, piece_size, [&](std::string_view piece) {
            joined += piece;
            ++pieces;
        });
        ASSERT_EQ(joined, whole) << piece_size;
        // More than one piece is required only where the piece size is under half the text.
        if (piece_size < whole.size() / 2) {
            EXPECT_GT(pieces, 1u) << piece_size;
        }
    }
}

TEST(JsonLayout, EveryNodeKindStartsWithItsTypeTag) {
    const Node nodes[] = {Node(SectionNode{}),  Node(Paragraph{}),     Node(BulletList{}), Node(OrderedList{}),
                          Node(ListItemNode{}), Node(Cover{}),         Node(FigureNode{}), Node(CodeBlockNode{}),
                          Node(TableNode{}),    Node(AdmonitionNode{})};
    // The array holds one node per kind, so a new kind fails compilation here until it is added to
    // the list.
    static_assert(std::size(nodes) == Node::kind_count);
    for (const Node& node : nodes) {
        // The trailing comma requires every kind's default node to have at least one member after
        // its type.
        const std::string opening = indent(2) + "{" + indent(3) + "\"type\": \"" + node_type_tag(node) + "\",";
        EXPECT_NE(to_json(document_of(node)).find(opening), std::string::npos) << node_type_tag(node);
    }
}

}  // namespace
}  // namespace vellumo::ast
