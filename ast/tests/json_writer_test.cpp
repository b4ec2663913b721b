/*
 * Checks the JSON text that to_json, append_json_string and append_json_double produce for
 * document trees. It covers the exact layout with two-space indentation and no final line break,
 * which optional keys are written or left out, and byte-order sorting of metadata and hint keys.
 * String escaping is checked against a byte-by-byte reference, and number forms must read back to
 * the same double. Each test builds its tree from Document, Node and the node structs, then
 * compares the whole text or searches it for one expected line. The piecewise to_json overload
 * must join back to the single-string result.
 */
#include "vellumo/ast/json_writer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>

namespace vellumo::ast {
namespace {

// Builds the smallest tree with a cover. The cover and the root carry the same title, and the
// cover's subtitle stays unset, so only type and title appear inside the cover object.
Document minimal_document() {
    Document doc;
    doc.cover = CoverInfo{};
    doc.cover->title = "SIDECAR Capability Demonstration";
    doc.title = "SIDECAR Capability Demonstration";
    return doc;
}

// The root's node_id comes out as doc although the test never sets it. The empty children vector
// is written as [] on one line, and the closing brace ends the text with no line break after it.
TEST(JsonWriter, MinimalDocumentIsExactlyTenLinesWithoutFinalLineBreak) {
    EXPECT_EQ(to_json(minimal_document()),
              "{\n"
              "  \"type\": \"document\",\n"
              "  \"cover\": {\n"
              "    \"type\": \"cover\",\n"
              "    \"title\": \"SIDECAR Capability Demonstration\"\n"
              "  },\n"
              "  \"title\": \"SIDECAR Capability Demonstration\",\n"
              "  \"children\": [],\n"
              "  \"node_id\": \"doc\"\n"
              "}");
}

// Whether a subtitle is set decides if it is written, not its content, so an empty root subtitle
// still appears.
TEST(JsonWriter, PresentEmptySubtitleOnRootIsWrittenButEmptyCoverSubtitleIsNot) {
    Document doc = minimal_document();
    doc.subtitle = "";
    const std::string json = to_json(doc);
    EXPECT_NE(json.find("  \"subtitle\": \"\",\n"), std::string::npos);
    // Searching at four-space indentation looks only at cover members, where the unset subtitle
    // must not appear.
    EXPECT_EQ(json.find("    \"subtitle\""), std::string::npos);
}

// With no cover, the title line comes straight after the type line.
TEST(JsonWriter, RootWithoutCoverStartsWithTitle) {
    Document doc;
    doc.title = "T";
    EXPECT_EQ(to_json(doc),
              "{\n  \"type\": \"document\",\n  \"title\": \"T\",\n  \"children\": [],\n  \"node_id\": \"doc\"\n}");
}

// Expected order is by byte value. 'A' is 0x41 and 'V' is 0x56, both below '_' at 0x5F, which is
// below 'v' at 0x76. That gives Author, Version, _comments, version, whatever order the map was
// filled in.
TEST(JsonWriter, MetadataKeysInByteOrder) {
    Document doc;
    doc.metadata = {{"_comments", "c"}, {"version", "v"}, {"Version", "V"}, {"Author", "a"}};
    const std::string json = to_json(doc);
    const auto author = json.find("\"Author\""), upper = json.find("\"Version\""), lower = json.find("\"version\""),
               comments = json.find("\"_comments\"");
    EXPECT_LT(author, upper);
    EXPECT_LT(upper, comments);
    EXPECT_LT(comments, lower);
}

TEST(JsonWriter, StringEscapes) {
    struct Case {
        std::string input;
        std::string expected;
    };
    const Case cases[] = {
        {"a\"b\\c", R"("a\"b\\c")"},
        {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
        {std::string("\x0b\x1f\x01", 3), R"("\u000b\u001f\u0001")"},
        {std::string(1, '\0'), R"("\u0000")"},
        {"a/b\x7f\xc3\xa9", "\"a/b\x7f\xc3\xa9\""},
    };
    for (const auto& c : cases) {
        std::string out;
        append_json_string(out, c.input);
        EXPECT_EQ(out, c.expected) << c.input;
    }
}

// Escaping looks at eight bytes at a time; every byte value at every position
// of a longer text must come out as the byte-by-byte rule says.
TEST(JsonWriter, StringEscapesAtEveryPositionOfLongerTexts) {
    const auto escaped_byte = [](unsigned char c) -> std::string {
        switch (c) {
            case '"': return "\\\"";
            case '\\': return "\\\\";
            case '\b': return "\\b";
            case '\t': return "\\t";
            case '\n': return "\\n";
            case '\f': return "\\f";
            case '\r': return "\\r";
            default: break;
        }
        if (c >= 0x20) return std::string(1, static_cast<char>(c));
        static constexpr char hex[] = "0123456789abcdef";
        // Example: 0x1f gives hex[1] and hex[15], so the escape ends in 1f.
        return std::string("\\u00") + hex[c >> 4] + hex[c & 0xF];
    };
    // With 256 byte values at each of 20 positions in a run of 'a', 20 bytes is two 8-byte blocks
    // plus a 4-byte tail. The odd byte therefore lands at every offset of a full block and of the
    // tail.
    for (int byte = 0; byte < 256; ++byte) {
        for (std::size_t position = 0; position < 20; ++position) {
            std::string text(20, 'a');
            text[position] = static_cast<char>(byte);
            std::string expected = "\"";
            for (const char c : text) expected += escaped_byte(static_cast<unsigned char>(c));
            expected += "\"";
            std::string out;
            append_json_string(out, text);
            // ASSERT stops the test at the first mismatch instead of reporting every failing
            // combination.
            ASSERT_EQ(out, expected) << "byte " << byte << " at " << position;
        }
    }
}

// The byte-by-byte rule, as the oracle for the block scans (sixteen bytes with
// SSE2, eight in a word, then one at a time).
std::string escaped_by_bytes(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c >= 0x20) {
                    // c is unsigned, so bytes 0x80 and above also reach this branch and multi-byte
                    // UTF-8 is copied unchanged.
                    out += byte;
                } else {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 0xF];
                }
        }
    }
    // Wraps the escaped body in quotes, so the result is the whole JSON string literal that
    // append_json_string adds.
    return out + "\"";
}

TEST(JsonWriter, StringEscapesInRunsOfEveryLengthAndPlace) {
    // Every byte at every place of a text longer than several blocks, among
    // bytes of every other value.
    std::string mixed;
    // Stepping by 37 modulo 0xE0 from 0x20 spreads the bytes over 0x20 to 0xFF, so none is a
    // control. For example, i = 1 gives 0x45 and i = 6 gives 0x20 + 222 = 0xFE.
    for (int i = 0; i < 80; ++i) mixed += static_cast<char>(0x20 + (i * 37) % 0xE0);
    // Quote and backslash are removed so the base text needs no escapes and only the replaced byte
    // can cause one. The text then has at most 80 bytes.
    mixed.erase(std::remove_if(mixed.begin(), mixed.end(), [](char c) { return c == '"' || c == '\\'; }), mixed.end());
    for (int byte = 0; byte < 256; ++byte) {
        for (std::size_t place = 0; place < mixed.size(); ++place) {
            std::string text = mixed;
            text[place] = static_cast<char>(byte);
            // Starts out non-empty to show that append_json_string adds after existing content
            // rather than replacing it.
            std::string out = "kept";
            append_json_string(out, text);
            ASSERT_EQ(out, "kept" + escaped_by_bytes(text)) << "byte " << byte << " at " << place;
        }
    }
    // Texts of every length up to 70 bytes: plain, ending in an escape, and
    // escapes throughout.
    for (std::size_t length = 0; length <= 70; ++length) {
        for (const std::string& text : {std::string(length, 'x'), std::string(length, 'x') + "\n",
                                        std::string(length, '\x01'), std::string(length, '"')}) {
            std::string out;
            append_json_string(out, text);
            ASSERT_EQ(out, escaped_by_bytes(text)) << length;
        }
    }
}

TEST(JsonWriter, DeepTreesAreIndentedTwoSpacesPerLevel) {
    constexpr int depth = 100;
    // Innermost node. Each pass wraps the current node as the only child of a new admonition, so
    // a0 ends up outermost and a99 directly holds the paragraph.
    Node node(Paragraph{"deepest", "p"});
    for (int i = depth - 1; i >= 0; --i) {
        AdmonitionNode admonition;
        admonition.level = "NOTE";
        admonition.children.push_back(std::move(node));
        admonition.node_id = "a" + std::to_string(i);
        // node has just been moved into the admonition, so assigning the admonition back to it is
        // the next step of nesting.
        node = Node(std::move(admonition));
    }
    Document doc;
    doc.children.push_back(std::move(node));
    const std::string json = to_json(doc);
    // Admonition i stands in the children of admonition i - 1: its members are
    // at depth 3 + 2i (root members at 1, its children's members at 3).
    for (int i = 0; i < depth; ++i) {
        // Example: a0 is at depth 3, so 6 spaces; a99 is at depth 3 + 198 = 201, so 402 spaces.
        const std::string line =
            "\n" + std::string(2 * (3 + 2 * i), ' ') + "\"node_id\": \"a" + std::to_string(i) + "\"";
        EXPECT_NE(json.find(line), std::string::npos) << i;
    }
    // The paragraph inside a99 has its members at depth 3 + 200 = 203, so 406 spaces.
    EXPECT_NE(json.find("\n" + std::string(2 * (3 + 2 * depth), ' ') + "\"text\": \"deepest\""), std::string::npos);
}

TEST(JsonWriter, PiecesJoinToTheWholeText) {
    Document doc = minimal_document();
    // 200 sections make a text long enough for the small piece sizes to split it many times.
    for (int i = 0; i < 200; ++i) {
        SectionNode section;
        section.number = std::to_string(i + 1) + ".";
        section.title = "Section";
        section.level = 1;
        section.children.push_back(Node(Paragraph{"Text of paragraph " + std::to_string(i), "p-" + std::to_string(i)}));
        section.node_id = "sec-" + std::to_string(i + 1);
        doc.children.push_back(Node(std::move(section)));
    }
    const std::string whole = to_json(doc);
    // Piece sizes run from one byte to twice the whole text, and every size must give the same
    // bytes.
    for (const std::size_t piece_size : {std::size_t{1}, std::size_t{100}, std::size_t{4096}, whole.size() * 2}) {
        std::string joined;
        std::size_t pieces = 0;
        // The callback gets the pieces in order, and joining them must equal the one-string result
        // byte for byte.
        to_json(doc, piece_size, [&](std::string_view piece) {
            joined += piece;
            ++pieces;
        });
        EXPECT_EQ(joined, whole) << piece_size;
        // Only a piece size smaller than the text must force a split; twice the size may arrive as
        // one piece.
        if (piece_size < whole.size()) {
            EXPECT_GT(pieces, 1u) << piece_size;
        }
    }
}

TEST(JsonWriter, NumberForms) {
    struct Case {
        JsonValue value;
        std::string expected;
    };
    // Integers print with no fraction, while a whole double keeps .0 so it still reads as a float.
    // Infinity and NaN have no JSON number form and are written as null, like a null value.
    const Case cases[] = {
        {JsonValue(std::uint64_t{2}), "2"},
        {JsonValue(2.0), "2.0"},
        {JsonValue(std::int64_t{-3}), "-3"},
        {JsonValue(0.1), "0.1"},
        {JsonValue(-0.5), "-0.5"},
        {JsonValue(1e300), "1e300"},
        {JsonValue(std::numeric_limits<double>::infinity()), "null"},
        {JsonValue(std::nan("")), "null"},
        {JsonValue(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {JsonValue(nullptr), "null"},
        {JsonValue(true), "true"},
        {JsonValue(false), "false"},
    };
    for (const auto& c : cases) {
        FigureNode figure;
        figure.src = "x";
        figure.render_hints = RenderHints{{"k", c.value}};
        Document doc;
        doc.children.push_back(Node(figure));
        const std::string json = to_json(doc);
        // k is the only hint, so no comma follows it. Matching the line break after the value pins
        // the whole number text.
        EXPECT_NE(json.find("\"k\": " + c.expected + "\n"), std::string::npos) << c.expected << "\n" << json;
    }
}

// name becomes the test-name suffix through the instantiation's name generator; expected is the
// exact text.
struct FloatCase {
    const char* name;
    double value;
    std::string expected;
};

// Makes gtest print a failing case by its name rather than as raw struct bytes.
void PrintTo(const FloatCase& c, std::ostream* out) { *out << c.name; }

class FloatFormTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatFormTest, ShortestDigitsInTheNotationItsMagnitudeCalls) {
    const FloatCase& c = GetParam();
    std::string out;
    append_json_double(out, c.value);
    EXPECT_EQ(out, c.expected);

    // The text reads back to the same 64-bit value.
    if (std::isfinite(c.value)) {
        double back = 0.0;
        // from_chars must use all of the text and give the same bit pattern, which also tells -0.0
        // apart from 0.0.
        const auto [end, error] = std::from_chars(out.data(), out.data() + out.size(), back);
        ASSERT_EQ(error, std::errc()) << out;
        EXPECT_EQ(end, out.data() + out.size()) << out;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(c.value)) << out;
    }
}

// The same forms must come out through the render-hint path of to_json, not just the direct double
// writer.
TEST_P(FloatFormTest, IsWrittenThatWayAsARenderHint) {
    const FloatCase& c = GetParam();
    FigureNode figure;
    figure.src = "x";
    figure.render_hints = RenderHints{{"k", JsonValue(c.value)}};
    Document doc;
    doc.children.push_back(Node(figure));
    EXPECT_NE(to_json(doc).find("\"k\": " + c.expected + "\n"), std::string::npos);
}

// Plain notation is expected from 1e-5 up to just below 1e16. Outside that range exponent notation
// is used, with no plus sign and no leading zeros in the exponent. Digits are always the shortest
// that read back exactly.
INSTANTIATE_TEST_SUITE_P(
    Values, FloatFormTest,
    ::testing::Values(
        // Zero, with the sign of negative zero kept.
        FloatCase{"zero", 0.0, "0.0"}, FloatCase{"negative_zero", -0.0, "-0.0"},
        // Whole and fractional values of ordinary size.
        FloatCase{"one", 1.0, "1.0"}, FloatCase{"two", 2.0, "2.0"}, FloatCase{"minus_two", -2.0, "-2.0"},
        FloatCase{"one_tenth", 0.1, "0.1"}, FloatCase{"minus_one_half", -0.5, "-0.5"},
        FloatCase{"hundred_thousand", 100000.0, "100000.0"}, FloatCase{"hundred_twenty_thousand", 120000.0, "120000.0"},
        FloatCase{"million", 1e6, "1000000.0"}, FloatCase{"two_to_the_53", 9007199254740992.0, "9007199254740992.0"},
        // The lower switch point: 1e-5 is plain, the double below it is not.
        FloatCase{"just_below_1e-5", 9.999999999999999e-6, "9.999999999999999e-6"},
        FloatCase{"at_1e-5", 1e-5, "0.00001"}, FloatCase{"minus_1e-5", -1e-5, "-0.00001"},
        FloatCase{"one_and_a_half_e-5", 1.5e-5, "0.000015"}, FloatCase{"at_1e-4", 1e-4, "0.0001"},
        FloatCase{"at_1e-6", 1e-6, "1e-6"}, FloatCase{"at_1e-7", 1e-7, "1e-7"}, FloatCase{"minus_1e-7", -1e-7, "-1e-7"},
        FloatCase{"at_1e-10", 1e-10, "1e-10"},
        // The upper switch point: the largest double below 1e16 is plain, 1e16 is not.
        FloatCase{"just_below_1e16", 9999999999999998.0, "9999999999999998.0"},
        FloatCase{"at_1e15", 1e15, "1000000000000000.0"}, FloatCase{"at_1e16", 1e16, "1e16"},
        FloatCase{"minus_1e16", -1e16, "-1e16"}, FloatCase{"one_and_a_half_e16", 1.5e16, "1.5e16"},
        FloatCase{"at_1e17", 1e17, "1e17"}, FloatCase{"at_1e22", 1e22, "1e22"}, FloatCase{"at_1e23", 1e23, "1e23"},
        FloatCase{"at_1e100", 1e100, "1e100"}, FloatCase{"at_1e300", 1e300, "1e300"},
        FloatCase{"minus_2.5e-300", -2.5e-300, "-2.5e-300"},
        // Twenty digits written, seventeen needed.
        FloatCase{"twenty_digit_whole", 12345678901234567890.0, "1.2345678901234567e19"},
        // Values whose shortest form has seventeen digits.
        FloatCase{"point_one_plus_point_two", 0.1 + 0.2, "0.30000000000000004"},
        FloatCase{"one_plus_epsilon", 1.0000000000000002, "1.0000000000000002"},
        FloatCase{"seventeen_digits_plain", 1234567890123456.8, "1234567890123456.8"},
        FloatCase{"seventeen_digits_small", 1.2345678901234566e-7, "1.2345678901234566e-7"},
        FloatCase{"seventeen_digits_large", 1.2345678901234567e200, "1.2345678901234567e200"},
        // The extremes of the type.
        FloatCase{"largest", 1.7976931348623157e308, "1.7976931348623157e308"},
        FloatCase{"minus_largest", -1.7976931348623157e308, "-1.7976931348623157e308"},
        FloatCase{"smallest_normal", 2.2250738585072014e-308, "2.2250738585072014e-308"},
        FloatCase{"largest_subnormal", 2.225073858507201e-308, "2.225073858507201e-308"},
        FloatCase{"smallest_subnormal", 5e-324, "5e-324"}, FloatCase{"minus_smallest_subnormal", -5e-324, "-5e-324"},
        // Not finite.
        FloatCase{"infinity", std::numeric_limits<double>::infinity(), "null"},
        FloatCase{"minus_infinity", -std::numeric_limits<double>::infinity(), "null"},
        FloatCase{"nan", std::numeric_limits<double>::quiet_NaN(), "null"}),
    [](const auto& info) {
        // gtest parameter names allow only letters, digits and underscores, so dots and minus
        // signs are replaced.
        std::string name = info.param.name;
        for (char& c : name)
            if (c == '.' || c == '-') c = '_';
        return name;
    });

TEST(JsonWriter, SectionWithListsAndOptionalKeys) {
    SectionNode section;
    section.number = "1.";
    section.title = "Purpose";
    section.level = 1;
    section.node_id = "sec-1";
    // source is written last, after node_id, as an object that holds the line.
    section.source = SourceRef{12};
    ListItemNode nested{"child", {}, "li-1.-b0-1"};
    // Items inside a bullet list are written without a type key, each with text, children only
    // when present, and node_id.
    BulletList list{{ListItemNode{"parent", {nested}, "li-1.-b0-0"}}, "bl-1.-0"};
    section.children.push_back(Node(list));
    // A default section still writes number, title, level, children and an empty node_id; its
    // unset source is left out.
    section.children.push_back(Node(SectionNode{}));
    Document doc;
    doc.children.push_back(Node(section));
    EXPECT_EQ(to_json(doc),
              R"({
  "type": "document",
  "title": "",
  "children": [
    {
      "type": "section",
      "number": "1.",
      "title": "Purpose",
      "level": 1,
      "children": [
        {
          "type": "bullet_list",
          "items": [
            {
              "text": "parent",
              "children": [
                {
                  "text": "child",
                  "node_id": "li-1.-b0-1"
                }
              ],
              "node_id": "li-1.-b0-0"
            }
          ],
          "node_id": "bl-1.-0"
        },
        {
          "type": "section",
          "number": "",
          "title": "",
          "level": 0,
          "children": [],
          "node_id": ""
        }
      ],
      "node_id": "sec-1",
      "source": {
        "line": 12
      }
    }
  ],
  "node_id": "doc"
})");
}

TEST(JsonWriter, InjectedBlocksOmitAbsentKeysAndKeepEmptyContainers) {
    Document doc;
    // Unset optionals are left out, but empty render_hints, empty columns and empty cover fields
    // are written as {} or [].
    doc.children.push_back(Node(FigureNode{"a.svg", std::nullopt, std::nullopt, std::nullopt, RenderHints{}, "f"}));
    // data_source is written even when it is empty.
    doc.children.push_back(Node(TableNode{"", std::nullopt, std::vector<std::string>{}, std::nullopt, "t"}));
    doc.children.push_back(Node(CodeBlockNode{std::nullopt, "x", std::nullopt, std::nullopt, "c"}));
    doc.children.push_back(Node(Cover{"l", {}, "cv"}));
    // As a node of its own, a list item gets a type key, unlike items inside a bullet list, and
    // its empty children are left out.
    doc.children.push_back(Node(ListItemNode{"item", {}, "li"}));
    AdmonitionNode admonition{"note", {Node(Paragraph{"p", "p0"})}, RenderHints{{"title", "T"}}, "a"};
    doc.children.push_back(Node(admonition));
    EXPECT_EQ(to_json(doc),
              R"({
  "type": "document",
  "title": "",
  "children": [
    {
      "type": "figure",
      "src": "a.svg",
      "render_hints": {},
      "node_id": "f"
    },
    {
      "type": "table",
      "data_source": "",
      "columns": [],
      "node_id": "t"
    },
    {
      "type": "code_block",
      "content": "x",
      "node_id": "c"
    },
    {
      "type": "cover",
      "layout": "l",
      "fields": {},
      "node_id": "cv"
    },
    {
      "type": "list_item",
      "text": "item",
      "node_id": "li"
    },
    {
      "type": "admonition",
      "level": "note",
      "children": [
        {
          "type": "paragraph",
          "text": "p",
          "node_id": "p0"
        }
      ],
      "render_hints": {
        "title": "T"
      },
      "node_id": "a"
    }
  ],
  "node_id": "doc"
})");
}

TEST(JsonWriter, NestedHintValues) {
    // Keys are inserted b then a, yet written a before b, just as hint e comes before o. Arrays
    // keep their element order, and empty containers stay on one line.
    JsonValue::Object inner{{"b", JsonValue(JsonValue::Array{})}, {"a", JsonValue(JsonValue::Array{1, "x"})}};
    Document doc;
    doc.children.push_back(
        Node(CodeBlockNode{"yaml", "", "cap",
                           RenderHints{{"o", JsonValue(inner)}, {"e", JsonValue(JsonValue::Object{})}}, "c"}));
    // content is written even when empty, and language and caption appear because they are set.
    EXPECT_EQ(to_json(doc),
              R"({
  "type": "document",
  "title": "",
  "children": [
    {
      "type": "code_block",
      "language": "yaml",
      "content": "",
      "caption": "cap",
      "render_hints": {
        "e": {},
        "o": {
          "a": [
            1,
            "x"
          ],
          "b": []
        }
      },
      "node_id": "c"
    }
  ],
  "node_id": "doc"
})");
}

}  // namespace
}  // namespace vellumo::ast
