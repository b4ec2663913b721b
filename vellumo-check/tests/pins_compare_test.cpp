/*
 * Tests compare_pins and fix_positions end to end. write_lock records where each SIDECAR entry
 * points in a base tree. Then the source is edited, and compare_pins reports entries whose pinned
 * text moved (pin-moved), changed (pin-changed), vanished (pin-lost), or has no matching record.
 * fix_positions rewrites the moved numbers in the SIDECAR text, after which the old lock holds
 * again. commands_after_steps runs the real injector, so both the drift and its repair are checked
 * on the final tree as well as in the diagnostics.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "pins.hpp"
#include "pins_fixtures.hpp"
#include "vellumo/inject.hpp"

namespace vellumo::check::pins {
namespace {

using testing::outlined;
using testing::parsed;

// Section 1 holds eight steps, each followed by its command, and two closing
// paragraphs wrapped into a note.
std::string steps_body(std::string_view first_paragraph) {
    // With an empty first_paragraph the steps are blocks 0 to 7 and the closing pair is blocks 8
    // and 9. A non-empty one, ending in a blank line, moves every one of them down by one.
    std::string body = "1. Install\n\n" + std::string(first_paragraph);
    for (int i = 0; i < 8; ++i) body += "Step " + std::to_string(i) + " runs its command.\n\n";
    body += "Keep the archive.\n\nIt is needed to uninstall.\n\n2. Use\n\nStart the program.\n";
    return body;
}

// Every command after its step: entry k follows step k, which the earlier
// entries have pushed to block 2k. Written in several YAML styles.
const std::string steps_sidecar =
    "# The commands of the install steps.\n"
    "reclassify:\n"
    "  - type: note\n"
    "    id: keep\n"
    "    target: {section: \"1\", start_block: 8, end_block: 9}  # the closing pair\n"
    "injections:\n"
    "  - type: code_block\n    code: step0\n    target:\n      section: '1'\n      after_block: 0\n"
    "  - type: code_block\n    code: step1\n    target:\n      section: '1'\n      after_block: !!int \"2\"\n"
    "  - {type: code_block, code: step2, target: {section: '1', after_block: 0x4}}\n"
    "  - type: code_block\n    code: step3\n    target: {section: '1', after_block: 6}   # six\n"
    "  - type: code_block\n    code: step4\n    target:\n      section: '1'\n      after_block: !!int '8'\n"
    "  - type: code_block\n    code: step5\n    target:\n      after_block: 10\n      section: '1'\n"
    "  - type: code_block\n    code: step6\n    target:\n      section: '1'\n      after_block:   12\n"
    "  - type: code_block\n    code: step7\n    target: {section: '1', after_block: 14}\n";

const std::filesystem::path sidecar_path = "SIDECAR/sidecar.yaml";
const std::filesystem::path lock_path = "SIDECAR/placements.lock";

// The SIDECAR is outlined again on each call, so a comparison always sees the exact text passed
// in, including a text rewritten by fix_positions.
PinComparison compared(const ast::Document& base, std::string_view sidecar, std::string_view lock) {
    return compare_pins(base, outlined(sidecar), lock, sidecar_path, lock_path);
}

// The code blocks of section 1 of the FINAL tree, each with the paragraph before it.
std::vector<std::string> commands_after_steps(const ast::Document& base, const std::string& sidecar) {
    std::ostringstream warnings;
    // Injector warnings go to a local stream and are not checked here.
    const auto final_tree = inject::inject_sidecar(base, sidecar, true, warnings);
    EXPECT_TRUE(final_tree.has_value()) << (final_tree ? "" : final_tree.error().message);
    if (!final_tree) return {};
    std::vector<std::string> pairs;
    // Section 1 is the final tree's first child.
    const auto& children = final_tree->children[0].as<ast::SectionNode>().children;
    // Starting at 1 gives every candidate a previous sibling, and only a code block directly after
    // a paragraph forms a pair.
    for (std::size_t i = 1; i < children.size(); ++i)
        if (const auto* code = children[i].get_if<ast::CodeBlockNode>())
            if (const auto* paragraph = children[i - 1].get_if<ast::Paragraph>())
                pairs.push_back(code->content + " after " + paragraph->text.str());
    return pairs;
}

std::vector<std::string> intended_pairs() {
    std::vector<std::string> pairs;
    for (int i = 0; i < 8; ++i)
        pairs.push_back("step" + std::to_string(i) + " after Step " + std::to_string(i) + " runs its command.");
    return pairs;
}

TEST(PinDriftTest, AParagraphAboveMovesEveryEntryAndFixPutsThemBack) {
    const ast::Document before = parsed(steps_body(""));
    // This first confirms that the SIDECAR places every command correctly on the original source,
    // so the later mismatch is caused only by the edit.
    ASSERT_EQ(commands_after_steps(before, steps_sidecar), intended_pairs());
    const std::string lock = write_lock(before, outlined(steps_sidecar));
    EXPECT_TRUE(compared(before, steps_sidecar, lock).diagnostics.empty());

    // The added sentence becomes block 0, so after_block 2k now points one block too early, and
    // command k lands after the wrong paragraph.
    const ast::Document after = parsed(steps_body("A sentence added above the steps.\n\n"));
    EXPECT_NE(commands_after_steps(after, steps_sidecar), intended_pairs());  // the drift
    const PinComparison comparison = compared(after, steps_sidecar, lock);

    std::vector<std::string> hints;
    for (const auto& diagnostic : comparison.diagnostics) {
        EXPECT_EQ(diagnostic.code, "pin-moved");
        EXPECT_EQ(diagnostic.severity, Severity::warning);
        EXPECT_EQ(diagnostic.file, sidecar_path);
        // Each hint is cut at its first ';' to keep the new key and value.
        hints.push_back(diagnostic.hint.substr(0, diagnostic.hint.find(';')));
    }
    // The reclassify entry is reported first, with its range moved from 8 to 9 up to 9 to 10, then
    // injection k with 2k + 1.
    std::vector<std::string> expected_hints{"start_block: 9, end_block: 10"};
    for (int k = 0; k < 8; ++k) expected_hints.push_back("after_block: " + std::to_string(2 * k + 1));
    EXPECT_EQ(hints, expected_hints);
    ASSERT_EQ(comparison.diagnostics.size(), 9u);
    EXPECT_EQ(comparison.diagnostics[0].message,
              "reclassify #0 (note) wraps \"Keep the archive.\" to \"It is needed to uninstall.\", which is now at "
              "another position of section 1");
    EXPECT_EQ(comparison.diagnostics[0].start, (Position{5, 28}));  // start_block
    EXPECT_EQ(comparison.diagnostics[2].message,
              "injection #1 (code_block) was placed after \"Step 1 runs its command.\", which is now at another "
              "position of section 1");
    EXPECT_EQ(comparison.diagnostics[2].start, (Position{16, 7}));  // after_block of injection #1

    const auto fixed = fix_positions(steps_sidecar, comparison.moves);
    ASSERT_TRUE(fixed.has_value());
    EXPECT_TRUE(fixed->skipped.empty());
    EXPECT_EQ(commands_after_steps(after, fixed->text), intended_pairs());
    // Each rewritten number keeps its spelling: the tag and double quotes, the hex base (4 becomes
    // 0x5), and the spacing and comment after it.
    EXPECT_NE(fixed->text.find("after_block: !!int \"3\"\n"), std::string::npos) << fixed->text;
    EXPECT_NE(fixed->text.find("after_block: 0x5}}"), std::string::npos) << fixed->text;
    EXPECT_NE(fixed->text.find("after_block: 7}   # six"), std::string::npos) << fixed->text;
    EXPECT_NE(fixed->text.find("start_block: 9, end_block: 10}  # the closing pair"), std::string::npos);
    // Once fixed, the lock holds again.
    EXPECT_TRUE(compared(after, fixed->text, lock).diagnostics.empty());
}

// How each kind of edit of the source is reported for one entry.
struct EditCase {
    const char* name;
    std::string target;       // after "section: '1', "
    std::string edited_body;  // the source body after the edit
    std::vector<std::string> codes;
    std::string hint_start;  // of the first diagnostic
};

// Gives gtest a readable name when it prints a failing parameter.
void PrintTo(const EditCase& row, std::ostream* out) { *out << row.name; }

class EditTest : public ::testing::TestWithParam<EditCase> {};

// Section 1 holds paragraph 0 "Fetch it." (block 0), paragraph 1 "Unpack it." (block 1), list 0
// (block 2) and paragraph 2 "Run it." (block 3).
const std::string edit_body = "1. Install\n\nFetch it.\n\nUnpack it.\n\n- one\n- two\n\nRun it.\n\n2. Use\n\nGo.\n";

TEST_P(EditTest, ReportsTheEdit) {
    const auto& param = GetParam();
    const std::string sidecar =
        "injections:\n  - type: tip\n    text: t\n    target: {section: '1', " + param.target + "}\n";
    const std::string lock = write_lock(parsed(edit_body), outlined(sidecar));
    // The lock comes from the unedited body, and the same SIDECAR is then compared against the
    // edited one.
    const auto comparison = compared(parsed(param.edited_body), sidecar, lock);
    std::vector<std::string> codes;
    for (const auto& diagnostic : comparison.diagnostics) codes.push_back(diagnostic.code);
    EXPECT_EQ(codes, param.codes);
    if (!comparison.diagnostics.empty()) {
        EXPECT_TRUE(comparison.diagnostics[0].hint.starts_with(param.hint_start)) << comparison.diagnostics[0].hint;
    }
}

// A paragraph inserted after the pinned one leaves after_paragraph 1 correct, and so does moving
// the list while the target counts lists. Counted as blocks, the moved list is now block 0. Moving
// "Run it." to the front makes it paragraph 0. Rewording the pinned paragraph gives pin-changed,
// and deleting it gives pin-lost. prepend pins the heading, so renaming it gives pin-changed.
INSTANTIATE_TEST_SUITE_P(
    Edits, EditTest,
    ::testing::Values(
        EditCase{"unchanged", "after_paragraph: 1", edit_body, {}, ""},
        EditCase{"paragraph_added_before",
                 "after_paragraph: 1",
                 "1. Install\n\nNew.\n\nFetch it.\n\nUnpack it.\n\n- one\n- two\n\nRun it.\n\n2. Use\n\nGo.\n",
                 {"pin-moved"},
                 "after_paragraph: 2"},
        EditCase{"paragraph_added_after_stays",
                 "after_paragraph: 1",
                 "1. Install\n\nFetch it.\n\nUnpack it.\n\nNew.\n\n- one\n- two\n\nRun it.\n\n2. Use\n\nGo.\n",
                 {},
                 ""},
        EditCase{"list_moved_up",
                 "after_list: 0",
                 "1. Install\n\n- one\n- two\n\nFetch it.\n\nUnpack it.\n\nRun it.\n\n2. Use\n\nGo.\n",
                 {},
                 ""},
        EditCase{"block_moved_up",
                 "after_block: 2",
                 "1. Install\n\n- one\n- two\n\nFetch it.\n\nUnpack it.\n\nRun it.\n\n2. Use\n\nGo.\n",
                 {"pin-moved"},
                 "after_block: 0"},
        EditCase{"before_paragraph_moved",
                 "before_paragraph: 2",
                 "1. Install\n\nRun it.\n\nFetch it.\n\nUnpack it.\n\n- one\n- two\n\n2. Use\n\nGo.\n",
                 {"pin-moved"},
                 "before_paragraph: 0"},
        EditCase{"edited_in_place",
                 "after_paragraph: 1",
                 "1. Install\n\nFetch it.\n\nUnpack it with tar.\n\n- one\n- two\n\nRun it.\n\n2. Use\n\nGo.\n",
                 {"pin-changed"},
                 "check that the entry"},
        EditCase{"removed",
                 "after_paragraph: 2",
                 "1. Install\n\nFetch it.\n\nUnpack it.\n\n- one\n- two\n\n2. Use\n\nGo.\n",
                 {"pin-lost"},
                 "set the entry's target"},
        EditCase{"heading_renamed",
                 "prepend: true",
                 "1. Installing\n\nFetch it.\n\nUnpack it.\n\n- one\n- two\n\nRun it.\n\n2. Use\n\nGo.\n",
                 {"pin-changed"},
                 "check that"}));

TEST(PinEditTest, ASectionThatIsGoneLosesItsEntries) {
    // The entry points into section 2, which the edited source no longer has.
    const std::string sidecar = "injections: [{type: tip, target: {section: '2', after_paragraph: 0}}]";
    const std::string lock = write_lock(parsed(edit_body), outlined(sidecar));
    const auto comparison = compared(parsed("1. Install\n\nFetch it.\n"), sidecar, lock);
    ASSERT_EQ(comparison.diagnostics.size(), 1u);
    EXPECT_EQ(comparison.diagnostics[0].code, "pin-lost");
    EXPECT_EQ(comparison.diagnostics[0].message,
              "injection #0 (tip) was placed in section 2, which is no longer in the source");
}

TEST(PinMatchTest, EntriesWithIdsKeepTheirRecordWhenRenumbered) {
    const std::string sidecar =
        "injections:\n  - {type: tip, id: a, text: t, target: {section: '1', after_paragraph: 0}}\n"
        "  - {type: tip, text: u, target: {section: '1', after_paragraph: 1}}\n";
    const std::string lock = write_lock(parsed(edit_body), outlined(sidecar));
    const std::string reordered =
        "injections:\n  - {type: note, text: v, target: {section: '1', after_paragraph: 2}}\n"
        "  - {type: tip, id: a, text: t, target: {section: '1', after_paragraph: 0}}\n"
        "  - {type: tip, text: u, target: {section: '1', after_paragraph: 1}}\n";
    const auto comparison = compared(parsed(edit_body), reordered, lock);
    // #0 is new; #1 keeps its record through its id; #2 had index 1 before, and
    // index 2 has no record.
    ASSERT_EQ(comparison.diagnostics.size(), 2u);
    EXPECT_EQ(comparison.diagnostics[0].message, "injection #0 (note) has no record in placements.lock");
    EXPECT_EQ(comparison.diagnostics[0].start, (Position{2, 5}));
    EXPECT_EQ(comparison.diagnostics[1].message, "injection #2 (tip) has no record in placements.lock");
}

// The record pins after_list 0, while the SIDECAR now asks for after_block 0. The differing target
// counts as having no record, and this is reported only as a note.
TEST(PinMatchTest, AnotherTargetThanTheRecordIsMissing) {
    const std::string lock =
        write_lock(parsed(edit_body), outlined("injections: [{type: tip, target: {section: '1', after_list: 0}}]"));
    const auto comparison =
        compared(parsed(edit_body), "injections: [{type: tip, target: {section: '1', after_block: 0}}]", lock);
    ASSERT_EQ(comparison.diagnostics.size(), 1u);
    EXPECT_EQ(comparison.diagnostics[0].code, "pin-missing");
    EXPECT_EQ(comparison.diagnostics[0].severity, Severity::note);
}

TEST(PinMatchTest, AnUnreadableLockIsOneError) {
    // entries is a mapping where a list is needed, so the lock cannot be read. That gives a single
    // error on the lock file instead of one diagnostic per entry.
    const auto comparison = compared(parsed(edit_body), "injections: []", "version: 1\nentries: {}\n");
    ASSERT_EQ(comparison.diagnostics.size(), 1u);
    EXPECT_EQ(comparison.diagnostics[0].code, "pin-lock");
    EXPECT_EQ(comparison.diagnostics[0].severity, Severity::error);
    EXPECT_EQ(comparison.diagnostics[0].file, lock_path);
}

}  // namespace
}  // namespace vellumo::check::pins
