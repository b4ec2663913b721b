// Literal and folded block scalars in the sidecar read to the values that the
// YAML 1.2 rules give them: chomping, indentation indicators, empty and
// more-indented lines, and the end of the text with or without a line feed.

#include "read_sidecar.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_printers.hpp"

namespace vellumo::inject {
namespace {

// The entry's mapping is indented four spaces, so that the text of a block
// scalar under `text:` is indented six when the header does not say otherwise.
const std::string entry_start = "injections:\n  - type: paragraph\n    target: {section: \"1\"}\n    text: ";

struct BlockScalarCase {
    const char* name;
    std::string scalar;  // the header and the lines after it, put after "text: "
    std::string value;
};

VELLUMO_PRINT_CASE_BY_NAME(BlockScalarCase)

class BlockScalarTest : public ::testing::TestWithParam<BlockScalarCase> {};

TEST_P(BlockScalarTest, ReadsAsYamlDefinesIt) {
    const auto root = read_sidecar(entry_start + GetParam().scalar);
    ASSERT_TRUE(root.has_value()) << format_error_report(root.error());
    ASSERT_EQ(root->injections.size(), 1u);
    ASSERT_TRUE(root->injections[0].text.has_value());
    EXPECT_EQ(*root->injections[0].text, GetParam().value);
}

// "    caption: c" after a scalar ends it with a key of the entry.
INSTANTIATE_TEST_SUITE_P(
    Literal, BlockScalarTest,
    ::testing::Values(
        BlockScalarCase{"clip", "|\n      a\n      b\n", "a\nb\n"},
        BlockScalarCase{"strip", "|-\n      a\n      b\n", "a\nb"},
        BlockScalarCase{"keep", "|+\n      a\n      b\n", "a\nb\n"},
        BlockScalarCase{"clip_trailing_empty_lines", "|\n      a\n\n\n", "a\n"},
        BlockScalarCase{"strip_trailing_empty_lines", "|-\n      a\n\n\n", "a"},
        BlockScalarCase{"keep_trailing_empty_lines", "|+\n      a\n\n\n", "a\n\n\n"},
        BlockScalarCase{"keep_trailing_empty_line_before_a_key", "|+\n      a\n\n    caption: c\n", "a\n\n"},
        BlockScalarCase{"keep_trailing_lines_of_spaces", "|+\n      a\n   \n      \n    caption: c\n", "a\n\n\n"},
        BlockScalarCase{"leading_empty_line", "|\n\n      a\n", "\na\n"},
        BlockScalarCase{"more_indented_line", "|\n      a\n        b\n      c\n", "a\n  b\nc\n"},
        BlockScalarCase{"line_of_spaces_deeper_than_the_text", "|\n      a\n         \n      b\n", "a\n   \nb\n"},
        BlockScalarCase{"tabs_after_the_indentation", "|\n      a\tb\n      \tc\n", "a\tb\n\tc\n"},
        BlockScalarCase{"comment_after_the_header", "| # a comment\n      a\n", "a\n"},
        BlockScalarCase{"less_indented_comment_ends_it", "|+\n      a\n\n  # a comment\n", "a\n\n"},
        BlockScalarCase{"indentation_indicator", "|2\n        a\n      b\n", "  a\nb\n"},
        BlockScalarCase{"indentation_indicator_after_chomping", "|+1\n      a\n\n", " a\n\n"},
        BlockScalarCase{"indentation_indicator_and_deeper_line_of_spaces", "|2\n          \n      a\n", "    \na\n"},
        BlockScalarCase{"only_empty_lines_keep", "|+\n\n\n    caption: c\n", "\n\n"},
        BlockScalarCase{"only_empty_lines_clip", "|\n\n\n    caption: c\n", ""},
        BlockScalarCase{"end_of_text_without_line_feed_clip", "|\n      a", "a"},
        BlockScalarCase{"end_of_text_without_line_feed_keep", "|+\n      a", "a"},
        BlockScalarCase{"end_of_text_after_spaces_keep", "|+\n      a\n      ", "a\n"},
        BlockScalarCase{"end_of_text_after_spaces_clip", "|\n      a\n      ", "a\n"},
        BlockScalarCase{"end_of_text_after_spaces_strip", "|-\n      a\n      ", "a"},
        BlockScalarCase{"end_of_text_after_deeper_spaces", "|\n      a\n         ", "a\n   "},
        BlockScalarCase{"end_of_text_after_empty_line_and_spaces_keep", "|+\n      a\n\n      ", "a\n\n"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Folded, BlockScalarTest,
    ::testing::Values(
        BlockScalarCase{"clip", ">\n      a\n      b\n", "a b\n"},
        BlockScalarCase{"strip", ">-\n      a\n      b\n", "a b"},
        BlockScalarCase{"keep", ">+\n      a\n      b\n", "a b\n"},
        BlockScalarCase{"keep_one_trailing_empty_line", ">+\n      a b\n\n", "a b\n\n"},
        BlockScalarCase{"keep_two_trailing_empty_lines_before_a_key", ">+\n      a\n      b\n\n\n    caption: c\n",
                        "a b\n\n\n"},
        BlockScalarCase{"keep_trailing_lines_of_spaces", ">+\n      a\n   \n      \n    caption: c\n", "a\n\n\n"},
        BlockScalarCase{"clip_trailing_empty_lines", ">\n      a\n\n\n", "a\n"},
        BlockScalarCase{"strip_trailing_empty_lines", ">-\n      a\n\n\n", "a"},
        BlockScalarCase{"empty_line_between", ">\n      a\n\n      b\n", "a\nb\n"},
        BlockScalarCase{"two_empty_lines_between", ">\n      a\n\n\n      b\n", "a\n\nb\n"},
        BlockScalarCase{"trailing_spaces_of_a_line_stay", ">\n      a  \n      b\n", "a   b\n"},
        BlockScalarCase{"leading_empty_line", ">\n\n      a\n      b\n", "\na b\n"},
        BlockScalarCase{"more_indented_line", ">\n      a\n        b\n      c\n", "a\n  b\nc\n"},
        BlockScalarCase{"more_indented_lines_in_a_row", ">\n      a\n        b\n        c\n      d\n",
                        "a\n  b\n  c\nd\n"},
        BlockScalarCase{"more_indented_line_between_empty_lines", ">\n      a\n\n        b\n\n      c\n",
                        "a\n\n  b\n\nc\n"},
        BlockScalarCase{"line_starting_with_a_tab_is_more_indented", ">\n      a\n      \tb\n      c\n", "a\n\tb\nc\n"},
        BlockScalarCase{"line_of_spaces_deeper_than_the_text", ">\n      a\n         \n      b\n", "a\n   \nb\n"},
        BlockScalarCase{"comment_after_the_header", ">- # a comment\n      a\n      b\n", "a b"},
        BlockScalarCase{"less_indented_comment_ends_it", ">+\n      a\n\n  # a comment\n", "a\n\n"},
        BlockScalarCase{"indentation_indicator", ">2\n        a\n      b\n      c\n", "  a\nb c\n"},
        BlockScalarCase{"indentation_indicator_after_chomping", ">+1\n       a\n      b\n\n", "  a\n b\n\n"},
        BlockScalarCase{"only_empty_lines_keep", ">+\n\n    caption: c\n", "\n"},
        BlockScalarCase{"only_empty_lines_strip", ">-\n\n    caption: c\n", ""},
        BlockScalarCase{"end_of_text_without_line_feed", ">\n      a\n      b", "a b"},
        BlockScalarCase{"end_of_text_without_line_feed_keep", ">+\n      a\n      b", "a b"},
        BlockScalarCase{"end_of_text_after_spaces_keep", ">+\n      a\n      ", "a\n"},
        BlockScalarCase{"end_of_text_after_spaces_clip", ">\n      a\n      ", "a\n"},
        BlockScalarCase{"end_of_text_after_spaces_strip", ">-\n      a\n      ", "a"},
        BlockScalarCase{"end_of_text_after_fewer_spaces_keep", ">+\n      a\n   ", "a\n"},
        BlockScalarCase{"end_of_text_after_deeper_spaces", ">\n      a\n         ", "a\n   "},
        BlockScalarCase{"end_of_text_after_empty_line_and_spaces_keep", ">+\n      a\n\n      ", "a\n\n"},
        BlockScalarCase{"end_of_text_after_two_empty_lines_keep", ">+\n      a\n\n\n", "a\n\n\n"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Placement, BlockScalarTest,
    ::testing::Values(BlockScalarCase{"header_on_the_next_line", "\n      >+\n      a\n\n", "a\n\n"},
                      BlockScalarCase{"tagged", "!!str >+\n      a\n\n", "a\n\n"},
                      BlockScalarCase{"anchored_and_tagged", "&t !!str >+\n      a\n\n", "a\n\n"},
                      BlockScalarCase{"properties_on_their_own_line", "&t !!str\n      >+\n      a\n\n", "a\n\n"},
                      BlockScalarCase{"carriage_return_line_feeds", ">+\r\n      a\r\n      b\r\n\r\n", "a b\n\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BlockScalarPlacement, EntriesOfASequenceCountFromTheSequencesIndentation) {
    const auto root = read_sidecar(
        "injections:\n- type: table\n  target: {section: \"1\"}\n  headers:\n  - >+\n    a\n    b\n\n\n"
        "  - |2-\n     c\n\n  -   >\n     d\n     e\n");
    ASSERT_TRUE(root.has_value()) << format_error_report(root.error());
    ASSERT_EQ(root->injections.size(), 1u);
    EXPECT_EQ(root->injections[0].headers, (std::vector<std::string>{"a b\n\n\n", " c", "d e\n"}));
}

TEST(BlockScalarPlacement, AnAliasRepeatsTheValue) {
    const auto root = read_sidecar(entry_start + "&t >+\n      a\n\n    caption: *t\n");
    ASSERT_TRUE(root.has_value()) << format_error_report(root.error());
    ASSERT_EQ(root->injections.size(), 1u);
    EXPECT_EQ(root->injections[0].text, "a\n\n");
    EXPECT_EQ(root->injections[0].caption, "a\n\n");
}

TEST(BlockScalarPlacement, AByteOrderMarkDoesNotShiftTheIndentationOfTheFirstLine) {
    // The root mapping starts on the line of the byte order mark; its scalar
    // "note" is named in the entry.
    const auto root = read_sidecar(
        "\xEF\xBB\xBFnote: &n >1+\n  a\n b\n\ninjections:\n- type: paragraph\n"
        "  target: {section: \"1\"}\n  text: *n\n");
    ASSERT_TRUE(root.has_value()) << format_error_report(root.error());
    ASSERT_EQ(root->injections.size(), 1u);
    EXPECT_EQ(root->injections[0].text, " a\nb\n\n");
}

TEST(BlockScalarPlacement, ScalarsOfOneEntryEachKeepTheirValue) {
    const auto root = read_sidecar(entry_start + ">+\n      a\n\n    caption: |-\n      b\n\n    alt: >\n      c\n");
    ASSERT_TRUE(root.has_value()) << format_error_report(root.error());
    ASSERT_EQ(root->injections.size(), 1u);
    EXPECT_EQ(root->injections[0].text, "a\n\n");
    EXPECT_EQ(root->injections[0].caption, "b");
    EXPECT_EQ(root->injections[0].alt, "c\n");
}

}  // namespace
}  // namespace vellumo::inject
