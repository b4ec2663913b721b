#include "vellumo/ast/json_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vellumo::ast {
namespace {

Document minimal_document() {
    Document doc;
    doc.cover = CoverInfo{};
    doc.cover->title = "SIDECAR Capability Demonstration";
    doc.title = "SIDECAR Capability Demonstration";
    return doc;
}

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

TEST(JsonWriter, PresentEmptySubtitleOnRootIsWrittenButEmptyCoverSubtitleIsNot) {
    Document doc = minimal_document();
    doc.subtitle = "";
    const std::string json = to_json(doc);
    EXPECT_NE(json.find("  \"subtitle\": \"\",\n"), std::string::npos);
    EXPECT_EQ(json.find("    \"subtitle\""), std::string::npos);
}

TEST(JsonWriter, RootWithoutCoverStartsWithTitle) {
    Document doc;
    doc.title = "T";
    EXPECT_EQ(to_json(doc), "{\n  \"type\": \"document\",\n  \"title\": \"T\",\n  \"children\": [],\n  \"node_id\": \"doc\"\n}");
}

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
        return std::string("\\u00") + hex[c >> 4] + hex[c & 0xF];
    };
    for (int byte = 0; byte < 256; ++byte) {
        for (std::size_t position = 0; position < 20; ++position) {
            std::string text(20, 'a');
            text[position] = static_cast<char>(byte);
            std::string expected = "\"";
            for (const char c : text) expected += escaped_byte(static_cast<unsigned char>(c));
            expected += "\"";
            std::string out;
            append_json_string(out, text);
            ASSERT_EQ(out, expected) << "byte " << byte << " at " << position;
        }
    }
}

TEST(JsonWriter, DeepTreesAreIndentedTwoSpacesPerLevel) {
    constexpr int depth = 100;
    Node node(Paragraph{"deepest", "p"});
    for (int i = depth - 1; i >= 0; --i) {
        AdmonitionNode admonition;
        admonition.level = "NOTE";
        admonition.children.push_back(std::move(node));
        admonition.node_id = "a" + std::to_string(i);
        node = Node(std::move(admonition));
    }
    Document doc;
    doc.children.push_back(std::move(node));
    const std::string json = to_json(doc);
    // Admonition i stands in the children of admonition i - 1: its members are
    // at depth 3 + 2i (root members at 1, its children's members at 3).
    for (int i = 0; i < depth; ++i) {
        const std::string line = "\n" + std::string(2 * (3 + 2 * i), ' ') + "\"node_id\": \"a" + std::to_string(i) + "\"";
        EXPECT_NE(json.find(line), std::string::npos) << i;
    }
    EXPECT_NE(json.find("\n" + std::string(2 * (3 + 2 * depth), ' ') + "\"text\": \"deepest\""), std::string::npos);
}

TEST(JsonWriter, PiecesJoinToTheWholeText) {
    Document doc = minimal_document();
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
    for (const std::size_t piece_size : {std::size_t{1}, std::size_t{100}, std::size_t{4096}, whole.size() * 2}) {
        std::string joined;
        std::size_t pieces = 0;
        to_json(doc, piece_size, [&](std::string_view piece) {
            joined += piece;
            ++pieces;
        });
        EXPECT_EQ(joined, whole) << piece_size;
        if (piece_size < whole.size()) {
            EXPECT_GT(pieces, 1u) << piece_size;
        }
    }
}

TEST(JsonWriter, WritingIntoAUsedTextReplacesItsContent) {
    std::string out = "left over from an earlier document";
    to_json(minimal_document(), out);
    EXPECT_EQ(out, to_json(minimal_document()));
}

TEST(JsonWriter, NumberForms) {
    struct Case {
        JsonValue value;
        std::string expected;
    };
    const Case cases[] = {
        {JsonValue(std::uint64_t{2}), "2"},
        {JsonValue(2.0), "2.0"},
        {JsonValue(std::int64_t{-3}), "-3"},
        {JsonValue(0.1), "0.1"},
        {JsonValue(-0.5), "-0.5"},
        {JsonValue(1e300), "1e+300"},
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
        EXPECT_NE(json.find("\"k\": " + c.expected + "\n"), std::string::npos) << c.expected << "\n" << json;
    }
}

TEST(JsonWriter, SectionWithListsAndOptionalKeys) {
    SectionNode section;
    section.number = "1.";
    section.title = "Purpose";
    section.level = 1;
    section.node_id = "sec-1";
    section.source = SourceRef{12};
    ListItemNode nested{"child", {}, "li-1.-b0-1"};
    BulletList list{{ListItemNode{"parent", {nested}, "li-1.-b0-0"}}, "bl-1.-0"};
    section.children.push_back(Node(list));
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
    doc.children.push_back(Node(FigureNode{"a.svg", std::nullopt, std::nullopt, std::nullopt, RenderHints{}, "f"}));
    doc.children.push_back(Node(TableNode{"", std::nullopt, std::vector<std::string>{}, std::nullopt, "t"}));
    doc.children.push_back(Node(CodeBlockNode{std::nullopt, "x", std::nullopt, std::nullopt, "c"}));
    doc.children.push_back(Node(Cover{"l", {}, "cv"}));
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
    JsonValue::Object inner{{"b", JsonValue(JsonValue::Array{})}, {"a", JsonValue(JsonValue::Array{1, "x"})}};
    Document doc;
    doc.children.push_back(
        Node(CodeBlockNode{"yaml", "", "cap", RenderHints{{"o", JsonValue(inner)}, {"e", JsonValue(JsonValue::Object{})}}, "c"}));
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
