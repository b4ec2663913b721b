/*
 * Tests the body's block readers through the public parser. Each case is placed under a front
 * matter and the heading "1 A", then checked either by its exact error message or by an outline of
 * the resulting tree. The error cases fix the order in which list checks run. The outline cases
 * fix how paragraphs and lists split and nest, and how identifiers are built from the section
 * number as written. The last test checks that node texts point into one buffer the parser keeps.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "parser_test_support.hpp"
#include "vellumo/parser.hpp"
#include "vellumo/test_support/texts.hpp"

namespace vellumo::parser {
namespace {

using test_support::with_front_matter;
using testing::outline;
using testing::parse_error;

// One source fragment and the whole message it must fail with; `name` only labels a failing case
// in the test output.
struct ErrorCase {
    std::string name;
    std::string content;  // below the heading "1 A" and a blank line: starts on line 8
    std::string message;
};

std::string in_section(const std::string& content) { return with_front_matter("1 A\n\n" + content); }

TEST(Blocks, Errors) {
    const ErrorCase cases[] = {
        {"indented paragraph", " Text\n", "Line 8: Paragraphs must not start with whitespace."},
        {"indented text below a bullet list", "- a\n  text\n", "Line 9: Paragraphs must not start with whitespace."},
        {"indented line below an ordered item", "1) a\n b\n", "Line 9: Ordered list items must start at column 0."},
        {"indented bullet below an ordered item", "1) a\n  - b\n",
         "Line 9: Ordered list items must start at column 0."},
        {"ordered list starting at 2", "2) a\n", "Line 8: Numbered list must be sequential: expected 1, got 2."},
        {"ordered gap", "1) a\n3) c\n", "Line 9: Numbered list must be sequential: expected 2, got 3."},
        {"numbering restarts after a blank line", "1) a\n2) b\n\n3) c\n",
         "Line 11: Numbered list must be sequential: expected 1, got 3."},
        {"ordered number above 64 bits", "1) a\n18446744073709551616) b\n", "number too large to fit in target type"},
        {"ordered number in another script", "\xd9\xa1) a\n", "invalid digit found in string"},
        {"first bullet indented", "  - a\n- b\n", "Line 8: Invalid nested bullet structure."},
        {"level jump", "- a\n    - b\n", "Line 9: Nested bullet list level jump is not allowed."},
        {"odd indentation", "- a\n   - b\n", "Line 9: Nested bullet indentation must use exact 2-space steps."},
        {"too deep", "- a\n  - b\n    - c\n      - d\n",
         "Line 11: Nested bullet list maximum depth is 3 levels (0..2 indentation levels)."},
        {"depth is tested before the jump", "- a\n      - b\n",
         "Line 9: Nested bullet list maximum depth is 3 levels (0..2 indentation levels)."},
        {"indentation tests of the whole list before its structure", "  - a\n   - b\n",
         "Line 9: Nested bullet indentation must use exact 2-space steps."},
        {"indentation counted in bytes: no-break space", "\xc2\xa0- a\n", "Line 8: Invalid nested bullet structure."},
        {"indentation counted in bytes: ideographic space", "\xe3\x80\x80- a\n",
         "Line 8: Nested bullet indentation must use exact 2-space steps."},
        {"error in a later block", "Text\n\n- a\n\n1) x\n2) y\n4) z\n",
         "Line 14: Numbered list must be sequential: expected 3, got 4."},
    };
    // EXPECT_EQ keeps going after a mismatch, so one run reports every failing case by its name.
    for (const auto& c : cases) EXPECT_EQ(parse_error(in_section(c.content)), c.message) << c.name;
}

// `blocks` holds only the indented lines under the section line; the loop below puts that line in
// front of them.
struct OutlineCase {
    std::string name;
    std::string content;  // below the heading "1 A"
    std::string blocks;   // the outline below the section line
};

// The identifiers show how blocks are counted. Paragraphs have their own counter, while bullet and
// ordered lists share one counter per section, so a bullet list after ordered list 0 is bl-1-1
// with items li-1-b1-0 and on. Item positions run over the whole list in line order at every
// nesting level.
TEST(Blocks, ParagraphsAndLists) {
    const OutlineCase cases[] = {
        {"two-line paragraph keeps its line feed; following lines may be indented", "Text\n  more\n",
         "  paragraph p-1-0 \"Text\\n  more\"\n"},
        {"paragraph trimmed of Unicode white space", "\xe3\x80\x80Text\xc2\xa0\n", "  paragraph p-1-0 \"Text\"\n"},
        {"lines without a blank between form one paragraph", "A\nB\n\nC\n",
         "  paragraph p-1-0 \"A\\nB\"\n"
         "  paragraph p-1-1 \"C\"\n"},
        {"bullet right below a paragraph", "Text\n- a\n- b\n",
         "  paragraph p-1-0 \"Text\"\n"
         "  bullet_list bl-1-0\n"
         "    item li-1-b0-0 \"a\"\n"
         "    item li-1-b0-1 \"b\"\n"},
        {"ordered item right below a paragraph", "Text\n1) a\n",
         "  paragraph p-1-0 \"Text\"\n"
         "  ordered_list ol-1-0\n"
         "    item li-1-o0-0 \"a\"\n"},
        {"text right below a bullet list", "- a\nText\n",
         "  bullet_list bl-1-0\n"
         "    item li-1-b0-0 \"a\"\n"
         "  paragraph p-1-0 \"Text\"\n"},
        {"text right below an ordered list", "1) a\nText\n",
         "  ordered_list ol-1-0\n"
         "    item li-1-o0-0 \"a\"\n"
         "  paragraph p-1-0 \"Text\"\n"},
        {"levels 0 1 2 1 0", "- a\n  - b\n    - c\n  - d\n- e\n",
         "  bullet_list bl-1-0\n"
         "    item li-1-b0-0 \"a\"\n"
         "      item li-1-b0-1 \"b\"\n"
         "        item li-1-b0-2 \"c\"\n"
         "      item li-1-b0-3 \"d\"\n"
         "    item li-1-b0-4 \"e\"\n"},
        {"back from level 2 to level 0", "- a\n  - b\n    - c\n- d\n",
         "  bullet_list bl-1-0\n"
         "    item li-1-b0-0 \"a\"\n"
         "      item li-1-b0-1 \"b\"\n"
         "        item li-1-b0-2 \"c\"\n"
         "    item li-1-b0-3 \"d\"\n"},
        {"blank line splits a bullet list", "- a\n- b\n\n- c\n",
         "  bullet_list bl-1-0\n"
         "    item li-1-b0-0 \"a\"\n"
         "    item li-1-b0-1 \"b\"\n"
         "  bullet_list bl-1-1\n"
         "    item li-1-b1-0 \"c\"\n"},
        {"ordered list then bullet list", "1) a\n2) b\n- c\n",
         "  ordered_list ol-1-0\n"
         "    item li-1-o0-0 \"a\"\n"
         "    item li-1-o0-1 \"b\"\n"
         "  bullet_list bl-1-1\n"
         "    item li-1-b1-0 \"c\"\n"},
        {"blank line splits an ordered list", "1) a\n\n1) b\n",
         "  ordered_list ol-1-0\n"
         "    item li-1-o0-0 \"a\"\n"
         "  ordered_list ol-1-1\n"
         "    item li-1-o1-0 \"b\"\n"},
        {"leading zero in an ordered item", "01) a\n002) b\n",
         "  ordered_list ol-1-0\n"
         "    item li-1-o0-0 \"a\"\n"
         "    item li-1-o0-1 \"b\"\n"},
        {"item texts trimmed", "-  spaced\xc2\xa0\n\n1)\xe3\x80\x80x\xe3\x80\x80\n",
         "  bullet_list bl-1-0\n"
         "    item li-1-b0-0 \"spaced\"\n"
         "  ordered_list ol-1-1\n"
         "    item li-1-o1-0 \"x\"\n"},
        {"a hyphen alone or before text is paragraph text", "-\n-text\n1.5 is not an item\n",
         "  paragraph p-1-0 \"-\\n-text\\n1.5 is not an item\"\n"},
        {"numbered line without parenthesis is paragraph text", "Text\n1. Something\n",
         "  paragraph p-1-0 \"Text\\n1. Something\"\n"},
    };
    for (const auto& c : cases) {
        // Every case sits under the same heading, so the section line with sec-1 and line=6 is the
        // same each time and only the block outline differs.
        EXPECT_EQ(outline(in_section(c.content)), "section 1 \"A\" level=1 id=sec-1 line=6\n" + c.blocks) << c.name;
    }
}

// The heading "1." gives sec-1, but its blocks carry the number as written: p-1.-0, li-1.-b0-0.
// Counters start again at 0 in each section, so bl-1.1-0 follows bl-1.-0.
TEST(Blocks, IdentifiersCarryTheNumberAsWrittenAndRestartPerSection) {
    const std::string valid =
        "1. Purpose\n\nIntro.\n- a\n- b\n- c\n\nMiddle.\n1) x\n2) y\n\n"
        "1.1 Other\n\n- only a list\n\n2 Sub\n\nText.\n";
    EXPECT_EQ(outline(with_front_matter(valid)),
              "section 1. \"Purpose\" level=1 id=sec-1 line=6\n"
              "  paragraph p-1.-0 \"Intro.\"\n"
              "  bullet_list bl-1.-0\n"
              "    item li-1.-b0-0 \"a\"\n"
              "    item li-1.-b0-1 \"b\"\n"
              "    item li-1.-b0-2 \"c\"\n"
              "  paragraph p-1.-1 \"Middle.\"\n"
              "  ordered_list ol-1.-1\n"
              "    item li-1.-o1-0 \"x\"\n"
              "    item li-1.-o1-1 \"y\"\n"
              "section 1.1 \"Other\" level=2 id=sec-1.1 line=17\n"
              "  bullet_list bl-1.1-0\n"
              "    item li-1.1-b0-0 \"only a list\"\n"
              "section 2 \"Sub\" level=1 id=sec-2 line=21\n"
              "  paragraph p-2-0 \"Text.\"\n");
}

// The tree's texts are parts of the source it keeps: each one stands where the
// source has it, and outlives both the caller's source and the document (the
// sanitizer build would report a text pointing at freed bytes).
TEST(Blocks, TextsArePartsOfTheSourceAndOutliveTheDocument) {
    // Declared outside the inner block so they are still alive after the document built inside it
    // is destroyed.
    ast::Paragraph paragraph;
    ast::ListItemNode item;
    {
        auto document = parse_document(in_section("Some text\nsecond line\n\n- an item\n"));
        ASSERT_TRUE(document.has_value()) << document.error().message;
        auto& section = document->children.at(0).as<ast::SectionNode>();
        paragraph = std::move(section.children.at(0).as<ast::Paragraph>());
        item = section.children.at(1).as<ast::BulletList>().items.at(0);
        // The item's text begins exactly the length of "Some text\nsecond line\n\n- " after the
        // paragraph's, so both are views into one buffer at their source offsets.
        EXPECT_EQ(item.text.data() - paragraph.text.data(), std::string_view("Some text\nsecond line\n\n- ").size());
    }
    // These are read after the document has gone, so the bytes must still be held through the
    // texts themselves.
    EXPECT_EQ(paragraph.text, "Some text\nsecond line");
    EXPECT_EQ(item.text, "an item");
}

}  // namespace
}  // namespace vellumo::parser
