/*
 * Tests the placements lock. write_lock pins each SIDECAR entry to the block its target points at.
 * It records the block's kind, an opening excerpt, and a 64-bit FNV-1a hash of the kind, a newline
 * and the block's whole text. read_lock_records parses that text back into LockRecords, and
 * lock_text escapes openings that YAML cannot hold plain. Targets with no block to pin keep their
 * numbers but get no text lines. An entry in a missing section gets Role::none.
 */
#include <gtest/gtest.h>

#include "pins.hpp"
#include "pins/fingerprint.hpp"
#include "pins/lock_file.hpp"
#include "pins_fixtures.hpp"

namespace vellumo::check::pins {
namespace {

using testing::outlined;
using testing::parsed;

// Section 1 holds paragraph 0 (block 0), paragraph 1 "Unpack it where you like." (block 1), list 0
// (block 2) and paragraph 2 "Run the installer as root." (block 3).
const std::string body =
    "1. Install\n\nFetch the archive from the download page.\n\nUnpack it where you like.\n\n"
    "- one\n- two\n\nRun the installer as root.\n\n"
    "2. Use\n\nStart the program.\n";

// Empty input leaves the hash at its starting value, and "a" takes it through one xor-and-multiply
// step. Both are written as 16 lower-case hex digits.
TEST(FingerprintTest, FnvIsTheStandardHash) {
    EXPECT_EQ(fnv1a_hex(""), "cbf29ce484222325");
    EXPECT_EQ(fnv1a_hex("a"), "af63dc4c8601ec8c");
}

// Each kind of target is pinned to the text that the injector counts to.
struct PinCase {
    const char* name;
    std::string target;    // the flow mapping after "section: '1', "
    std::string expected;  // the record's lines after `target:`
};

void PrintTo(const PinCase& row, std::ostream* out) { *out << row.name; }

class PinTest : public ::testing::TestWithParam<PinCase> {};

TEST_P(PinTest, RecordsThePinnedText) {
    const auto& param = GetParam();
    const std::string sidecar =
        "injections:\n  - type: code_block\n    code: ls\n    target: {section: '1', " + param.target + "}\n";
    const std::string lock = write_lock(parsed(body), outlined(sidecar));
    // With a single entry, the lock's tail from its target line onwards is that entry's whole
    // pinned part.
    const std::size_t start = lock.find("    target:");
    ASSERT_NE(start, std::string::npos) << lock;
    EXPECT_EQ(lock.substr(start), param.expected);
}

// The hash covers the kind, a newline and the whole text, while the opening is a separate excerpt.
// This is why the cases pass them separately.
std::string text_lines(std::string_view role, std::string_view kind, std::string_view opening, std::string_view whole) {
    return "    " + std::string(role) + ":\n      kind: \"" + std::string(kind) + "\"\n      opening: \"" +
           std::string(opening) + "\"\n      hash: \"" + fnv1a_hex(std::string(kind) + "\n" + std::string(whole)) +
           "\"\n";
}

// The target line keeps only the numeric keys, and section is stored elsewhere. before_paragraph's
// opening drops the final period. after_list's opening joins the items with a space, while its
// hash covers "one\ntwo\n". prepend pins the heading with an empty target. An entry with no key,
// or one pointing at a missing list, gets no text lines.
INSTANTIATE_TEST_SUITE_P(
    Targets, PinTest,
    ::testing::Values(
        PinCase{"after_block", "after_block: 1",
                "    target: {after_block: 1}\n" +
                    text_lines("after", "paragraph", "Unpack it where you like.", "Unpack it where you like.")},
        PinCase{"after_paragraph", "after_paragraph: 2",
                "    target: {after_paragraph: 2}\n" +
                    text_lines("after", "paragraph", "Run the installer as root.", "Run the installer as root.")},
        PinCase{"before_paragraph", "before_paragraph: 0",
                "    target: {before_paragraph: 0}\n" + text_lines("before", "paragraph",
                                                                   "Fetch the archive from the download page",
                                                                   "Fetch the archive from the download page.")},
        PinCase{"after_list", "after_list: 0",
                "    target: {after_list: 0}\n" + text_lines("after", "bullet_list", "one two", "one\ntwo\n")},
        PinCase{"prepend", "prepend: true",
                "    target: {}\n" + text_lines("heading", "heading", "1. Install", "1. Install")},
        PinCase{"appended", "", "    target: {}\n"},
        PinCase{"not_found_appends", "after_list: 5", "    target: {after_list: 5}\n"}));

// Reclassifying blocks 0 and 1 wraps them into one note, so block 0 of the injection's target is
// that note. It is pinned as an entry named by the reclassify's id, not as a paragraph.
TEST(WriteLockTest, RangesPinTheirFirstAndLastBlockAndEntriesCountEarlierOnes) {
    const std::string sidecar =
        "reclassify:\n  - {type: note, id: wrap, target: {section: '1', start_block: 0, end_block: 1}}\n"
        "injections:\n  - {type: tip, text: t, target: {section: '1', after_block: 0}}\n";
    const std::string lock = write_lock(parsed(body), outlined(sidecar));
    EXPECT_NE(lock.find("  - list: reclassify\n    index: 0\n    type: \"note\"\n    id: \"wrap\"\n    section: \"1\"\n"
                        "    target: {start_block: 0, end_block: 1}\n    first:\n"),
              std::string::npos)
        << lock;
    EXPECT_NE(lock.find("    last:\n      kind: \"paragraph\"\n      opening: \"Unpack it where you like.\"\n"),
              std::string::npos);
    // After the wrap, block 0 is the wrapped note itself.
    EXPECT_NE(lock.find("    after:\n      kind: \"entry\"\n      opening: \"reclassify id wrap\"\n"),
              std::string::npos)
        << lock;
}

// The escaped quote in the id must survive the round trip. Section 9 does not exist, so the second
// record has Role::none but still keeps its section name.
TEST(WriteLockTest, ReadsBackRecordForRecord) {
    const std::string sidecar =
        "injections:\n  - {type: note, id: \"q\\\"uote\", target: {section: '1', after_paragraph: 1}}\n"
        "  - {type: paragraph, text: x, target: {section: '9', after_block: 0}}\n";
    const auto records = read_lock_records(write_lock(parsed(body), outlined(sidecar)));
    ASSERT_TRUE(records.has_value());
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ((*records)[0].id, "q\"uote");
    EXPECT_EQ((*records)[0].role, Role::after);
    EXPECT_EQ((*records)[0].target, (std::vector<std::pair<std::string, std::uint64_t>>{{"after_paragraph", 1}}));
    EXPECT_EQ((*records)[1].role, Role::none);  // no section 9
    EXPECT_EQ((*records)[1].section, "9");
}

TEST(WriteLockTest, OpeningsEscapeWhatYamlCannotHoldPlain) {
    const std::string lock = lock_text({LockRecord{.list = "injections",
                                                   .index = 0,
                                                   .type = "note",
                                                   .id = std::nullopt,
                                                   .section = "1",
                                                   .target = {},
                                                   .role = Role::after,
                                                   .texts = {{"paragraph", "a \"b\" \\ \x01 \xC2\x85", "00"}}}});
    EXPECT_NE(lock.find("opening: \"a \\\"b\\\" \\\\ \\x01 \\u0085\""), std::string::npos) << lock;
    const auto records = read_lock_records(lock);
    ASSERT_TRUE(records.has_value());
    EXPECT_EQ((*records)[0].texts[0].opening, "a \"b\" \\ \x01 \xC2\x85");
}

// An empty SIDECAR still writes a valid lock, with an empty list that reads back as no records.
TEST(WriteLockTest, NothingToPinIsAnEmptyList) {
    const std::string lock = write_lock(parsed(body), outlined(""));
    EXPECT_TRUE(lock.ends_with("version: 1\nentries: []\n")) << lock;
    EXPECT_EQ(read_lock_records(lock), std::vector<LockRecord>{});
}

// Each text is rejected: empty input, an unknown version, a missing entries key, an entry that is
// not a mapping, an entry from an unknown list, and YAML that does not parse.
TEST(ReadLockTest, RefusesWhatIsNoLock) {
    for (const char* text : {"", "version: 2\nentries: []\n", "version: 1\n", "version: 1\nentries: [1]\n",
                             "version: 1\nentries: [{list: other, index: 0, type: a, section: '1'}]\n", "[[["})
        EXPECT_FALSE(read_lock_records(text).has_value()) << text;
}

}  // namespace
}  // namespace vellumo::check::pins
