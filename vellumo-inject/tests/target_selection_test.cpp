/*
 * Tests how sidecar targets choose a place in the document tree: validate_target_keys for unknown
 * selector keys, find_section for locating a numbered section, and place_at_target,
 * place_after_block and place_admonition_at_target for inserting a new block among a section's
 * children. Placement calls wrap the section's children in VectorChildren and pass them with the
 * section number. In strict mode a problem yields a sidecar error and leaves the children
 * unchanged; in lenient mode it writes a WARN line to PrintedWarnings and appends instead.
 * Expectations compare node ids, so each insertion shows as the index where "NEW" lands.
 */
#include <gtest/gtest.h>

#include "find_section.hpp"
#include "placement_rules.hpp"
#include "printed_warnings.hpp"
#include "target_keys.hpp"
#include "test_printers.hpp"
#include "vellumo/test_support/trees.hpp"

// Targets are written as designated initializers that name only the
// selectors a case uses; the rest keep their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace vellumo::inject {
namespace {

using namespace vellumo::test_support;

// ---------------------------------------------------------------------------
// validate_target_keys

TargetSpec target_with_extra_keys(std::initializer_list<const char*> keys) {
    // Every extra key gets a default YamlValue, since only the key names matter to the validator.
    TargetSpec target{.section = "1"};
    for (const char* key : keys) target.extra_keys.emplace(key, YamlValue());
    return target;
}

TEST(ValidateTargetKeysTest, NoOtherKeysPassesSilently) {
    PrintedWarnings warnings;
    // Strict mode with no extra keys succeeds and prints nothing.
    EXPECT_TRUE(validate_target_keys(target_with_extra_keys({}), true, warnings).has_value());
    EXPECT_EQ(warnings.str(), "");
}

TEST(ValidateTargetKeysTest, StrictReportsTheKeysInByteOrder) {
    PrintedWarnings warnings;
    // The keys are given out of order. The expected message lists Zoom first because uppercase
    // letters sort before lowercase ones in byte order, and then after_para before colour. Strict
    // mode reports through the error alone, with no warning.
    auto result = validate_target_keys(target_with_extra_keys({"colour", "after_para", "Zoom"}), true, warnings);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(),
              Error(ErrorKind::sidecar, "unsupported target selector key(s): Zoom, after_para, colour"));
    EXPECT_EQ(warnings.str(), "");
}

TEST(ValidateTargetKeysTest, LenientWarnsAndPasses) {
    PrintedWarnings warnings;
    EXPECT_TRUE(validate_target_keys(target_with_extra_keys({"colour", "after_para"}), false, warnings).has_value());
    // In lenient mode the same list becomes one WARN line ending in a newline, and the call
    // succeeds.
    EXPECT_EQ(warnings.str(), "WARN: unsupported target selector key(s): after_para, colour\n");
}

// ---------------------------------------------------------------------------
// find_section

// 1 (holding 1.1 and a nested 4.1), 2.2., 2.20, an admonition holding a
// section 9, and a top-level 4.1.
ast::NodeList numbered_sections() {
    // Section 1's child at index 2 is the nested 4.1; its id is overwritten so the tests can tell
    // it from the top-level 4.1.
    auto one = section("1", {paragraph("p"), section("1.1"), section("4.1")});
    one.children[2].as<ast::SectionNode>().node_id = "nested-4.1";
    auto hidden = admonition("adm", "note");
    // Section 9 sits inside an admonition, so a search that descends only through sections must
    // not find it.
    hidden.as<ast::AdmonitionNode>().children.emplace_back(section("9"));
    auto top = section("4.1");
    top.node_id = "top-4.1";
    ast::NodeList nodes;
    nodes.emplace_back(std::move(one));
    // The trailing dot on "2.2." lets the cases check how trailing dots are matched.
    nodes.emplace_back(section("2.2."));
    nodes.emplace_back(section("2.20"));
    nodes.push_back(std::move(hidden));
    nodes.emplace_back(std::move(top));
    return nodes;
}

struct FindSectionCase {
    const char* name;
    std::string wanted;
    std::optional<std::string> found_id;
};
VELLUMO_PRINT_CASE_BY_NAME(FindSectionCase)

class FindSectionTest : public ::testing::TestWithParam<FindSectionCase> {};

TEST_P(FindSectionTest, FindsTheFirstMatchInPreOrder) {
    auto nodes = numbered_sections();
    const ast::SectionNode* found = find_section(nodes, GetParam().wanted);
    // A case with no found_id expects no match at all.
    if (!GetParam().found_id) {
        EXPECT_EQ(found, nullptr);
        return;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->node_id, *GetParam().found_id);
}

// Trailing dots are ignored on both sides: "2.2", "2.2." and "2.2.." all find the section numbered
// "2.2.", while "2.20" finds only its own section. Leading spaces and dots are not stripped. The
// search is pre-order: section 1 and its children come before later top-level sections, so "4.1"
// finds the nested copy. The last argument names each generated test after its case.
INSTANTIATE_TEST_SUITE_P(Numbers, FindSectionTest,
                         ::testing::Values(FindSectionCase{"plain", "1", "sec-1"},
                                           FindSectionCase{"wanted_without_dot", "2.2", "sec-2.2."},
                                           FindSectionCase{"both_with_dot", "2.2.", "sec-2.2."},
                                           FindSectionCase{"several_dots", "2.2..", "sec-2.2."},
                                           FindSectionCase{"no_prefix_match", "2.20", "sec-2.20"},
                                           FindSectionCase{"leading_space", " 2.2", std::nullopt},
                                           FindSectionCase{"leading_dot", ".2.2", std::nullopt},
                                           FindSectionCase{"nested_in_a_section", "1.1", "sec-1.1"},
                                           FindSectionCase{"depth_first_before_later_siblings", "4.1", "nested-4.1"},
                                           FindSectionCase{"not_inside_other_blocks", "9", std::nullopt},
                                           FindSectionCase{"missing", "7", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// find_section returns a non-const pointer into the given list, so editing through it changes the
// tree itself; nodes[2] is section 2.20.
TEST(FindSectionTest, ReturnsAReferenceIntoTheTree) {
    auto nodes = numbered_sections();
    find_section(nodes, "2.20")->title = "changed";
    EXPECT_EQ(nodes[2].as<ast::SectionNode>().title, "changed");
}

// ---------------------------------------------------------------------------
// place_at_target and place_after_block

// Section 2.2. with nine blocks: two lists, three paragraphs, a figure and
// three admonitions, of which "note" and "Note" are notes.
ast::SectionNode mixed_section() {
    // Indices used by the expectations: L0 0, P0 1, F0 2, P1 3, N0 4, I0 5, W0 6, N1 7, L1 8, P2
    // 9. Paragraphs count 0 to 2. Lists count 0 and 1 across the bullet and ordered kinds. Notes
    // count 0 (level "note") and 1 (level "Note").
    return section("2.2.", {bullet_list("L0"), paragraph("P0"), figure("F0"), paragraph("P1"), admonition("N0", "note"),
                            admonition("I0", "info"), admonition("W0", "WARNING"), admonition("N1", "Note"),
                            ordered_list("L1"), paragraph("P2")});
}

struct PlacementCase {
    const char* name;
    TargetSpec target;
    std::vector<std::string> expected;  // ids after the insertion (lenient result on a problem)
    std::string problem;                // strict error, empty when the target is found
    std::string warning;                // lenient warning line
};
VELLUMO_PRINT_CASE_BY_NAME(PlacementCase)

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

// The ids of mixed_section in order; a failed strict placement must leave exactly these.
const std::vector<std::string> mixed_ids{"L0", "P0", "F0", "P1", "N0", "I0", "W0", "N1", "L1", "P2"};

// Inserting at position p puts NEW before the block that was at p, so with_new_at(10) is an append
// after all ten blocks.
std::vector<std::string> with_new_at(std::size_t position) {
    auto out = mixed_ids;
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(position), "NEW");
    return out;
}

TEST_P(PlacementTest, StrictPlacesOrFailsWithoutChange) {
    const auto& param = GetParam();
    auto target_section = mixed_section();
    PrintedWarnings warnings;
    // VectorChildren is built over target_section.children, so the insertion is checked by reading
    // that vector afterwards.
    VectorChildren children(target_section.children);
    auto result = place_at_target({children, target_section.number}, paragraph("NEW"), param.target, true, warnings);
    if (param.problem.empty()) {
        ASSERT_TRUE(result.has_value()) << result.error().message;
        EXPECT_EQ(ids(target_section.children), param.expected);
    } else {
        ASSERT_FALSE(result.has_value());
        // Errors name the section by its own number "2.2.", not the target's "2.2". Paragraph #3
        // is missing because only 0 to 2 exist, and after_block=10 equals the block count while
        // valid indices run 0 to 9.
        EXPECT_EQ(result.error(), Error(ErrorKind::sidecar, param.problem));
        EXPECT_EQ(ids(target_section.children), mixed_ids);
    }
    // Strict mode never warns, whether it succeeds or fails.
    EXPECT_EQ(warnings.str(), "");
}

TEST_P(PlacementTest, LenientPlacesOrWarnsAndAppends) {
    const auto& param = GetParam();
    auto target_section = mixed_section();
    PrintedWarnings warnings;
    VectorChildren children(target_section.children);
    // Lenient placement always succeeds; each problem case expects the fallback append,
    // with_new_at(10).
    ASSERT_TRUE(place_at_target({children, target_section.number}, paragraph("NEW"), param.target, false, warnings)
                    .has_value());
    EXPECT_EQ(ids(target_section.children), param.expected);
    EXPECT_EQ(warnings.str(), param.warning);
}

// Precedence: prepend wins over after_paragraph. after_block 3 wins over before_paragraph, landing
// at 4. before_paragraph 2 wins over after_paragraph, landing before P2 at 9. before_paragraph 0
// lands at 1, after the leading list. after_paragraph 0 lands at 2, right after P0 and before the
// figure. after_list 1 is L1 at 8, so NEW goes to 9. after_note 1 skips I0 and W0, matches N1 at 7
// and lands at 8. start_block and end_block alone choose no place, so NEW is appended.
INSTANTIATE_TEST_SUITE_P(
    Selectors, PlacementTest,
    ::testing::Values(
        PlacementCase{"no_selector_appends", {.section = "2.2"}, with_new_at(10), "", ""},
        PlacementCase{"prepend", {.section = "2.2", .prepend = true}, with_new_at(0), "", ""},
        PlacementCase{"prepend_beats_after_paragraph",
                      {.section = "2.2", .prepend = true, .after_paragraph = 1},
                      with_new_at(0),
                      "",
                      ""},
        PlacementCase{"after_block_first", {.section = "2.2", .after_block = 0}, with_new_at(1), "", ""},
        PlacementCase{"after_block_last", {.section = "2.2", .after_block = 9}, with_new_at(10), "", ""},
        PlacementCase{"after_block_beats_before_paragraph",
                      {.section = "2.2", .before_paragraph = 0, .after_block = 3},
                      with_new_at(4),
                      "",
                      ""},
        PlacementCase{"before_paragraph_after_a_leading_list",
                      {.section = "2.2", .before_paragraph = 0},
                      with_new_at(1),
                      "",
                      ""},
        PlacementCase{"before_paragraph_beats_after_paragraph",
                      {.section = "2.2", .before_paragraph = 2, .after_paragraph = 0},
                      with_new_at(9),
                      "",
                      ""},
        PlacementCase{"after_paragraph_skips_following_figure",
                      {.section = "2.2", .after_paragraph = 0},
                      with_new_at(2),
                      "",
                      ""},
        PlacementCase{"after_list_counts_both_kinds", {.section = "2.2", .after_list = 1}, with_new_at(9), "", ""},
        PlacementCase{"after_note_first", {.section = "2.2", .after_note = 0}, with_new_at(5), "", ""},
        PlacementCase{"after_note_any_case_skipping_others",
                      {.section = "2.2", .after_note = 1},
                      with_new_at(8),
                      "",
                      ""},
        PlacementCase{"range_keys_only_append",
                      {.section = "2.2", .start_block = 0, .end_block = 1},
                      with_new_at(10),
                      "",
                      ""},
        PlacementCase{"paragraph_missing_after",
                      {.section = "2.2", .after_paragraph = 3},
                      with_new_at(10),
                      "target paragraph #3 not found in section 2.2.",
                      "WARN: target paragraph #3 not found in section 2.2.; appending\n"},
        PlacementCase{"paragraph_missing_before",
                      {.section = "2.2", .before_paragraph = 7},
                      with_new_at(10),
                      "target paragraph #7 not found in section 2.2.",
                      "WARN: target paragraph #7 not found in section 2.2.; appending\n"},
        PlacementCase{"list_missing",
                      {.section = "2.2", .after_list = 2},
                      with_new_at(10),
                      "target list #2 not found in section 2.2.",
                      "WARN: target list #2 not found in section 2.2.; appending\n"},
        PlacementCase{"note_missing",
                      {.section = "2.2", .after_note = 2},
                      with_new_at(10),
                      "target note admonition #2 not found in section 2.2.",
                      "WARN: target note admonition #2 not found in section 2.2.; appending\n"},
        PlacementCase{"after_block_equal_to_count",
                      {.section = "2.2", .after_block = 10},
                      with_new_at(10),
                      "after_block=10 is out of range for section '2.2.' with 10 child blocks",
                      "WARN: after_block=10 is out of range for section '2.2.' with 10 child blocks; appending\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct EmptySectionCase {
    const char* name;
    TargetSpec target;
    std::string problem;
};
VELLUMO_PRINT_CASE_BY_NAME(EmptySectionCase)

class EmptySectionTest : public ::testing::TestWithParam<EmptySectionCase> {};

// In an empty section, prepend and append both leave NEW as the only child, while every counted
// selector fails, including after_block 0, since there is no block 0 to follow.
TEST_P(EmptySectionTest, CountedSelectorsMissWhilePrependAndAppendWork) {
    auto empty = section("3");
    PrintedWarnings warnings;
    VectorChildren children(empty.children);
    auto result = place_at_target({children, empty.number}, paragraph("NEW"), GetParam().target, true, warnings);
    if (GetParam().problem.empty()) {
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(ids(empty.children), std::vector<std::string>{"NEW"});
    } else {
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().message, GetParam().problem);
        EXPECT_TRUE(empty.children.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Selectors, EmptySectionTest,
    ::testing::Values(
        EmptySectionCase{"prepend", {.section = "3", .prepend = true}, ""},
        EmptySectionCase{"append", {.section = "3"}, ""},
        EmptySectionCase{"after_block",
                         {.section = "3", .after_block = 0},
                         "after_block=0 is out of range for section '3' with 0 child blocks"},
        EmptySectionCase{"before_paragraph",
                         {.section = "3", .before_paragraph = 0},
                         "target paragraph #0 not found in section 3"},
        EmptySectionCase{"after_list", {.section = "3", .after_list = 0}, "target list #0 not found in section 3"},
        EmptySectionCase{"after_note",
                         {.section = "3", .after_note = 0},
                         "target note admonition #0 not found in section 3"}),
    [](const auto& info) { return std::string(info.param.name); });

// "NOTE" counts as note #0 despite its case, and the info and WARNING admonitions before it are
// not counted, so NEW lands after index 2.
TEST(PlaceAtTargetTest, AfterNoteSkipsOtherLevelsAndIgnoresCase) {
    auto notes = section("4", {admonition("info", "info"), admonition("warn", "WARNING"), admonition("note", "NOTE"),
                               paragraph("p")});
    PrintedWarnings warnings;
    VectorChildren children(notes.children);
    ASSERT_TRUE(
        place_at_target({children, notes.number}, paragraph("NEW"), {.section = "4", .after_note = 0}, true, warnings));
    EXPECT_EQ(ids(notes.children), (std::vector<std::string>{"info", "warn", "note", "NEW", "p"}));
}

TEST(PlaceAfterBlockTest, PlacesDirectlyAfterTheBlock) {
    auto target_section = mixed_section();
    PrintedWarnings warnings;
    VectorChildren children(target_section.children);
    // after_block 4 follows N0 at index 4, so NEW goes to index 5.
    ASSERT_TRUE(place_after_block({children, target_section.number}, paragraph("NEW"), 4, true, warnings).has_value());
    EXPECT_EQ(ids(target_section.children), with_new_at(5));
}

TEST(PlaceAdmonitionAtTargetTest, AfterBlockComesBeforePrepend) {
    auto target_section = mixed_section();
    PrintedWarnings warnings;
    // For admonitions, after_block takes precedence over prepend: after_block 1 follows P0, so NEW
    // lands at 2 rather than at the front.
    const TargetSpec target{.section = "2.2", .prepend = true, .after_block = 1};
    VectorChildren children(target_section.children);
    ASSERT_TRUE(place_admonition_at_target({children, target_section.number}, admonition("NEW", "NOTE"), target, true,
                                           warnings));
    EXPECT_EQ(ids(target_section.children), with_new_at(2));
}

TEST(PlaceAdmonitionAtTargetTest, WithoutAfterBlockFollowsTheUsualOrder) {
    auto target_section = mixed_section();
    PrintedWarnings warnings;
    // Without after_block, prepend still beats after_paragraph, as in place_at_target, and NEW
    // goes first.
    const TargetSpec target{.section = "2.2", .prepend = true, .after_paragraph = 1};
    VectorChildren children(target_section.children);
    ASSERT_TRUE(place_admonition_at_target({children, target_section.number}, admonition("NEW", "NOTE"), target, true,
                                           warnings));
    EXPECT_EQ(ids(target_section.children), with_new_at(0));
}

TEST(PlaceAdmonitionAtTargetTest, AfterBlockOutOfRangeWarnsInLenientMode) {
    auto target_section = mixed_section();
    PrintedWarnings warnings;
    // after_block 12 exceeds the ten blocks. Lenient mode appends rather than falling back to
    // prepend, and the warning names the section's own number.
    const TargetSpec target{.section = "2.2", .prepend = true, .after_block = 12};
    VectorChildren children(target_section.children);
    ASSERT_TRUE(place_admonition_at_target({children, target_section.number}, admonition("NEW", "NOTE"), target, false,
                                           warnings));
    EXPECT_EQ(ids(target_section.children), with_new_at(10));
    EXPECT_EQ(warnings.str(),
              "WARN: after_block=12 is out of range for section '2.2.' with 10 child blocks; appending\n");
}

}  // namespace
}  // namespace vellumo::inject
