// Flow collections nested far deeper than the YAML reader goes are refused
// early, with the same message as reading the whole text where that is known
// without reading it, else naming the bracket where the nesting passes the
// limit; brackets that are no collections (in quoted text, block scalars,
// plain scalars and comments) are not taken for nesting.

#include "yaml_nesting_scan.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "read_sidecar.hpp"
#include "test_printers.hpp"
#include "vellumo/test_support/texts.hpp"
#include "yaml_tree.hpp"

namespace vellumo::inject {
namespace {

using test_support::repeated;

// ---------------------------------------------------------------------------
// Where the scan finds four levels of flow nesting, and when it finds none.

struct ScanCase {
    const char* name;
    std::string text;
    std::optional<std::size_t> end;  // nothing: the scan gives nothing
    char closer = ']';
    std::optional<std::size_t> line_feeds_after = 0;  // nothing: the rest is not harmless
};

VELLUMO_PRINT_CASE_BY_NAME(ScanCase)

class NestingScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(NestingScanTest, FindsTheBracketThatReachesTheDepth) {
    const ScanCase& c = GetParam();
    const auto found = yaml::find_deep_flow_nesting(c.text, 4);
    ASSERT_EQ(found.has_value(), c.end.has_value());
    if (!found) return;
    EXPECT_EQ(found->end, *c.end);
    EXPECT_EQ(found->closer, c.closer);
    EXPECT_EQ(found->line_feeds_after, c.line_feeds_after);
}

INSTANTIATE_TEST_SUITE_P(
    Nesting, NestingScanTest,
    ::testing::Values(
        ScanCase{"value_of_a_key", "a: [[[[", 7}, ScanCase{"top_level", "[[[[", 4},
        ScanCase{"brackets_and_braces", "a: [{[{", 7, '}'}, ScanCase{"deeper_than_the_depth", "a: [[[[[[[[", 7},
        ScanCase{"on_the_line_after_its_key", "a:\n  [[[[", 9}, ScanCase{"sequence_entries", "- - [[[[", 8},
        ScanCase{"explicit_key", "? [[[[", 6}, ScanCase{"after_a_document_marker", "--- [[[[", 8},
        ScanCase{"after_an_anchor_and_a_tag", "a: &x !t [[[[", 13},
        ScanCase{"over_several_lines", "a: [\n  [\n  [\n  [", 16}, ScanCase{"byte_order_mark", "\xEF\xBB\xBF[[[[", 7},
        ScanCase{"after_closed_collections", "a: [[[]]]\nb: [[[[", 17},
        ScanCase{"after_quoted_scalars_in_flow", "[\"]]\", ']]', [[[", 16},
        ScanCase{"after_a_plain_scalar_holding_a_quote", "[a'b, [[[", 9},
        ScanCase{"after_a_comment_in_flow", "[ # ]]]\n[[[", 11},
        ScanCase{"after_brackets_in_a_folded_scalar", "a: >\n  ]]]]\nb: [[[[", 19},
        ScanCase{"after_a_plain_scalar_going_on_below", "a: x\n  ]]]]\nb: [[[[", 19},
        ScanCase{"after_a_compact_mapping_scalar", "- a: |\n   ]]]]\n- [[[[", 21},
        // What may follow.
        ScanCase{"followed_by_line_feeds_and_brackets", "a: [[[[\n[\n[ ,\n", 7, ']', 3},
        ScanCase{"followed_by_crlf_line_breaks", "[[[[\r\n[\r\n", 4, ']', 2},
        ScanCase{"followed_by_collections_it_closes", "[[[[[[]{}]", 4},
        ScanCase{"followed_by_plain_and_quoted_scalars", "{{{{a: [b, 'c', \"d\"], e:f", 4, '}'},
        ScanCase{"followed_by_json_objects", "{{{{\"a\": {\"b\": 1}", 4, '}'},
        ScanCase{"followed_by_closing_an_earlier_collection", "[[[[]", 4, ']', std::nullopt},
        ScanCase{"followed_by_the_wrong_closer", "[[[[{]", 4, ']', std::nullopt},
        ScanCase{"followed_by_a_comment", "[[[[ # x", 4, ']', std::nullopt},
        ScanCase{"followed_by_a_document_marker", "[[[[\n---", 4, ']', std::nullopt},
        ScanCase{"followed_by_a_quote_over_two_lines", "[[[['a\nb']", 4, ']', std::nullopt},
        ScanCase{"followed_by_an_escape", "[[[[\"a\\\"b\"", 4, ']', std::nullopt},
        ScanCase{"followed_by_a_bare_carriage_return", "[[[[\r[", 4, ']', std::nullopt},
        ScanCase{"followed_by_a_bracket_inside_a_plain_scalar", "[[[[a'[}'", 4, ']', std::nullopt},
        // Not nested that deep.
        ScanCase{"three_levels", "a: [[[]]]", std::nullopt}, ScanCase{"closed_in_between", "[[[]]][[[", std::nullopt},
        // Brackets that are no collections.
        ScanCase{"in_quoted_scalars", "a: \"[[[[\"\nb: '[[[['\nc: \"x\n  [[[[\"", std::nullopt},
        ScanCase{"in_a_literal_scalar", "a: |\n  [[[[\nb: 1", std::nullopt},
        ScanCase{"in_a_comment", "a: 1 # [[[[\n# [[[[", std::nullopt},
        ScanCase{"in_a_plain_scalar", "a: x [[[[", std::nullopt}, ScanCase{"in_a_plain_key", "a[[[[: 1", std::nullopt},
        // Not certain: a scalar on its own line may go on below at any
        // indentation but the first column, where the scan starts afresh.
        ScanCase{"below_a_plain_scalar_of_unknown_parent", "a:\n  x\n  [[[[\nb: 1", std::nullopt},
        ScanCase{"in_the_first_column_after_a_scalar_of_unknown_parent", "a:\n  x\n[[[[", 11},
        ScanCase{"after_a_tab_in_the_indentation", "a:\n\t[[[[", std::nullopt},
        ScanCase{"in_the_first_column_after_a_tab_in_the_indentation", "a:\n\t[[[[\nb: [[[[", 16},
        ScanCase{"in_the_first_column_after_a_stray_bracket", "a: ]\n[[[[", 9},
        ScanCase{"after_a_bare_carriage_return", "a: [\r[[[[", std::nullopt},
        ScanCase{"in_the_first_column_after_a_bare_carriage_return", "a: [\r]\n[[[[", 11}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The early refusal gives exactly what reading the whole text gives.

struct DeepTextCase {
    const char* name;
    std::string text;
    std::string message;  // the reader's message
};

VELLUMO_PRINT_CASE_BY_NAME(DeepTextCase)

class DeepNestingTest : public ::testing::TestWithParam<DeepTextCase> {};

TEST_P(DeepNestingTest, FailsAsReadingTheWholeTextDoes) {
    const auto early = yaml::parse_yaml_tree(GetParam().text);
    const auto whole = yaml::parse_yaml_tree_in_full(GetParam().text);
    ASSERT_FALSE(early.has_value());
    ASSERT_FALSE(whole.has_value());
    EXPECT_EQ(early.error().message, GetParam().message);
    EXPECT_EQ(whole.error().message, GetParam().message);
}

std::string too_deep_at(int line, int column) {
    return "yaml-cpp: error at line " + std::to_string(line) + ", column " + std::to_string(column) +
           ": collections nested too deeply (the YAML reader stops at 500 levels)";
}

INSTANTIATE_TEST_SUITE_P(
    Messages, DeepNestingTest,
    ::testing::Values(
        // The reader reads to the end of these texts before it counts the
        // levels, and reports the end's line with column 1.
        DeepTextCase{"brackets", "injections: " + repeated("[", 1200), too_deep_at(1, 1)},
        DeepTextCase{"brackets_and_line_feed", "injections: " + repeated("[", 1200) + "\n", too_deep_at(2, 1)},
        DeepTextCase{"bracket_lines", "a: 1\nb: " + repeated("[\n", 1200), too_deep_at(1202, 1)},
        DeepTextCase{"crlf_bracket_lines", "a: 1\r\nb: " + repeated("[\r\n", 1200), too_deep_at(1202, 1)},
        DeepTextCase{"byte_order_mark", "\xEF\xBB\xBF# c\ninjections: " + repeated("[", 1200) + "\n",
                     too_deep_at(3, 1)},
        DeepTextCase{"top_level_braces", repeated("{", 1200), too_deep_at(1, 1)},
        DeepTextCase{"json_objects", repeated("{\"a\": ", 1200), too_deep_at(1, 1)},
        DeepTextCase{"quoted_entries", "k: " + repeated("['x', ", 1200) + "\n", too_deep_at(2, 1)},
        DeepTextCase{"closing_its_own_collections", repeated("[", 1200) + repeated("[], ", 10) + "\n[]",
                     too_deep_at(2, 1)},
        DeepTextCase{"in_render_hints",
                     "injections:\n  - type: note\n    target: {section: \"1\"}\n    render_hints: " +
                         repeated("[", 1200) + "\n",
                     too_deep_at(5, 1)},
        DeepTextCase{"after_brackets_in_a_block_scalar",
                     "a: |\n  " + repeated("[", 1200) + "\nb: " + repeated("[", 1200) + "\n", too_deep_at(4, 1)},
        // The reader stops inside the shortened text, at the same place.
        DeepTextCase{"mappings", "deep: " + repeated("{a: ", 1200) + "\n", too_deep_at(1, 1998)}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Nesting that is closed again (or goes on in any other way the reader would
// have to read to its end) is refused at the bracket where it passes the
// limit, without reading the rest: a balanced nesting of ten million brackets
// each way would cost the reader gigabytes.

struct PassedLimitCase {
    const char* name;
    std::string text;
    std::string message;
};

VELLUMO_PRINT_CASE_BY_NAME(PassedLimitCase)

class PassedLimitTest : public ::testing::TestWithParam<PassedLimitCase> {};

TEST_P(PassedLimitTest, NamesTheBracketWhereTheNestingPassesTheLimit) {
    const auto early = yaml::parse_yaml_tree(GetParam().text);
    ASSERT_FALSE(early.has_value());
    EXPECT_EQ(early.error().message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, PassedLimitTest,
    ::testing::Values(
        // The thousandth bracket stands at column 1003 (after "x: ").
        PassedLimitCase{"closed_brackets", "x: " + repeated("[", 1200) + repeated("]", 1200) + "\n",
                        too_deep_at(1, 1003)},
        PassedLimitCase{"a_million_closed_brackets", "x: " + repeated("[", 1000000) + repeated("]", 1000000),
                        too_deep_at(1, 1003)},
        PassedLimitCase{"followed_by_a_comment", "a: 1\nx: " + repeated("[", 1200) + " # c\n", too_deep_at(2, 1003)},
        PassedLimitCase{"after_a_multibyte_character", "\xC3\xA9: " + repeated("{", 1200) + repeated("}", 1200),
                        too_deep_at(1, 1003)},
        PassedLimitCase{"after_a_line_the_scan_cannot_read", "a:\n\tb\nx: " + repeated("[", 1200) + repeated("]", 1200),
                        too_deep_at(3, 1003)},
        PassedLimitCase{"followed_by_a_bare_carriage_return", "x: " + repeated("[", 1200) + repeated("]", 1200) + "\r",
                        too_deep_at(1, 1003)}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Brackets in scalars and comments read as text.

struct BracketTextCase {
    const char* name;
    std::string scalar;  // put after "text: "
    std::string text;
};

VELLUMO_PRINT_CASE_BY_NAME(BracketTextCase)

class BracketTextTest : public ::testing::TestWithParam<BracketTextCase> {};

TEST_P(BracketTextTest, ReadsNormally) {
    const std::string sidecar = "# " + repeated("[", 1200) + "\ninjections:\n  - type: paragraph\n" +
                                "    target: {section: \"1\"}\n    text: " + GetParam().scalar;
    const auto root = read_sidecar(sidecar);
    ASSERT_TRUE(root.has_value()) << format_error_report(root.error());
    ASSERT_EQ(root->injections.size(), 1u);
    EXPECT_EQ(root->injections[0].text, GetParam().text);
}

const std::string brackets = repeated("[", 1200);

INSTANTIATE_TEST_SUITE_P(
    Scalars, BracketTextTest,
    ::testing::Values(
        BracketTextCase{"literal_scalar", "|\n      " + brackets + "\n      " + brackets + "\n",
                        brackets + "\n" + brackets + "\n"},
        BracketTextCase{"folded_scalar", ">-\n      " + brackets + "\n\n        {{{{\n", brackets + "\n\n  {{{{"},
        BracketTextCase{"double_quoted", "\"" + brackets + "\n      " + brackets + "\"\n", brackets + " " + brackets},
        BracketTextCase{"single_quoted", "'it''s " + brackets + "'\n", "it's " + brackets},
        BracketTextCase{"plain", "x " + brackets + "\n      " + brackets + "\n", "x " + brackets + " " + brackets},
        BracketTextCase{"after_a_comment", "a # " + brackets + "\n", "a"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellumo::inject
