/*
 * Tests that fix_positions rewrites only the number each PinMove names and keeps everything else:
 * layout, comments, base, sign, quoting, tags, a byte order mark and CRLF line ends. A move it
 * cannot apply leaves the text as it is and is counted in skipped. That covers a number shared
 * through an anchor, a value that no longer equals `from`, and an entry that does not exist. Text
 * the YAML reader cannot parse makes the call fail with the reader's error.
 */
#include <gtest/gtest.h>

#include "pins.hpp"

namespace vellumo::check::pins {
namespace {

struct FixCase {
    const char* name;
    std::string sidecar;
    std::vector<PinMove> moves;
    std::string expected;
    std::size_t skipped = 0;
};

void PrintTo(const FixCase& row, std::ostream* out) { *out << row.name; }

class FixTest : public ::testing::TestWithParam<FixCase> {};

TEST_P(FixTest, RewritesOnlyTheNumbers) {
    const auto& param = GetParam();
    const auto fixed = fix_positions(param.sidecar, param.moves);
    ASSERT_TRUE(fixed.has_value()) << fixed.error().message;
    EXPECT_EQ(fixed->text, param.expected);
    EXPECT_EQ(fixed->skipped.size(), param.skipped);
}

// Most cases move a key of entry 0 of the injections list, so only the entry is optional.
PinMove move(std::string key, std::uint64_t from, std::uint64_t to, std::size_t entry = 0) {
    return {.list = "injections", .entry = entry, .key = std::move(key), .from = from, .to = to};
}

// The anchor &n makes one scalar serve both entries. Rewriting it would move the second entry too,
// so the move is expected to be skipped and the text left unchanged.
const std::string shared =
    "injections:\n  - {type: tip, target: {section: '1', after_block: &n 2}}\n"
    "  - {type: tip, target: {section: '1', after_block: *n}}\n";

// The shrink from 12 to 3 keeps the three spaces on each side instead of padding. The hex value
// 0x0A becomes 0x1F, keeping two upper-case digits. Octal 7 plus one becomes +0o10, keeping sign
// and prefix. A range gets two moves on the same entry, one for each end.
INSTANTIATE_TEST_SUITE_P(
    Spellings, FixTest,
    ::testing::Values(
        FixCase{"plain_grows",
                "injections:\n- type: tip # c\n  target: {section: '1', after_block: 9} # x\n",
                {move("after_block", 9, 10)},
                "injections:\n- type: tip # c\n  target: {section: '1', after_block: 10} # x\n"},
        FixCase{"plain_shrinks_keeps_layout",
                "injections:\n- target:\n    after_block:   12   # twelve\n    section: '1'\n  type: tip\n",
                {move("after_block", 12, 3)},
                "injections:\n- target:\n    after_block:   3   # twelve\n    section: '1'\n  type: tip\n"},
        FixCase{"hex_keeps_base_and_case",
                "injections: [{type: tip, target: {section: '1', after_block: 0x0A}}]",
                {move("after_block", 10, 31)},
                "injections: [{type: tip, target: {section: '1', after_block: 0x1F}}]"},
        FixCase{"octal_and_sign",
                "injections: [{type: tip, target: {section: '1', after_list: +0o7}}]",
                {move("after_list", 7, 8)},
                "injections: [{type: tip, target: {section: '1', after_list: +0o10}}]"},
        FixCase{"quoted_keeps_quotes",
                "injections: [{type: tip, target: {section: '1', after_note: !!int '1'}}]",
                {move("after_note", 1, 2)},
                "injections: [{type: tip, target: {section: '1', after_note: !!int '2'}}]"},
        FixCase{"range_both_ends",
                "reclassify: [{type: note, target: {section: '1', from_block: 1, to_block: 2}}]",
                {{"reclassify", 0, "from_block", 1, 2}, {"reclassify", 0, "to_block", 2, 3}},
                "reclassify: [{type: note, target: {section: '1', from_block: 2, to_block: 3}}]"},
        FixCase{"shared_anchor_skipped", shared, {move("after_block", 2, 3)}, shared, 1},
        FixCase{"changed_since_compared_skipped",
                "injections: [{type: tip, target: {section: '1', after_block: 4}}]",
                {move("after_block", 3, 5)},
                "injections: [{type: tip, target: {section: '1', after_block: 4}}]",
                1},
        FixCase{"no_such_entry_skipped", "injections: []", {move("after_block", 3, 5, 7)}, "injections: []", 1},
        FixCase{"byte_order_mark_and_crlf",
                "\xEF\xBB\xBFinjections:\r\n  - type: tip\r\n    target: {section: '1', after_block: 1}\r\n",
                {move("after_block", 1, 2)},
                "\xEF\xBB\xBFinjections:\r\n  - type: tip\r\n    target: {section: '1', after_block: 2}\r\n"}));

TEST(FixTest, UnreadableTextFailsWithTheReadersError) {
    const auto fixed = fix_positions("injections: [", {});
    ASSERT_FALSE(fixed.has_value());
    EXPECT_EQ(fixed.error().message, "failed to parse sidecar YAML");
}

}  // namespace
}  // namespace vellumo::check::pins
