// Collecting: every entry that a strict build stops at, in one run, each with
// the strict error, while the good entries still apply.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base_document.hpp"
#include "test_printers.hpp"
#include "vellumo/inject.hpp"
#include "vellumo/test_support/trees.hpp"

namespace vellumo::inject {
namespace {

using namespace vellumo::test_support;

// A failure as the test states it: its list, its entry and the strict chain.
struct ExpectedFailure {
    std::string list;
    std::size_t entry = 0;
    Error error;
};

// Every failure the injector hands on is the SIDECAR's.
Error sidecar_error(std::string message, std::string cause) {
    return Error(std::move(message), {std::move(cause)}).with_kind(ErrorKind::sidecar);
}

struct Collected {
    Result<ast::Document> result;
    std::vector<ExpectedFailure> failures;
};

Collected collect(const std::string& sidecar) {
    Collected collected{ast::Document{}, {}};
    collected.result = inject_sidecar_collecting(base_document(), sidecar, [&](const EntryFailure& failure) {
        collected.failures.push_back({std::string(failure.list), failure.entry, failure.error});
    });
    return collected;
}

bool operator==(const ExpectedFailure& a, const ExpectedFailure& b) {
    return a.list == b.list && a.entry == b.entry && a.error == b.error;
}

void PrintTo(const ExpectedFailure& failure, std::ostream* out) {
    *out << failure.list << " #" << failure.entry << ": " << format_error_report(failure.error);
}

struct CollectCase {
    const char* name;
    std::string sidecar;
    std::vector<ExpectedFailure> failures;
    // The children of sections 1 and 3 afterwards: the good entries applied.
    std::vector<std::string> section_1;
    std::vector<std::string> section_3;
};
VELLUMO_PRINT_CASE_BY_NAME(CollectCase)

class CollectTest : public ::testing::TestWithParam<CollectCase> {};

TEST_P(CollectTest, EveryFailedEntryIsCollectedWithItsStrictError) {
    const Collected collected = collect(GetParam().sidecar);
    ASSERT_TRUE(collected.result.has_value()) << collected.result.error().message;
    EXPECT_EQ(collected.failures, GetParam().failures);
}

TEST_P(CollectTest, TheGoodEntriesStillApply) {
    const Collected collected = collect(GetParam().sidecar);
    ASSERT_TRUE(collected.result.has_value());
    EXPECT_EQ(ids(section_at(*collected.result, 0).children), GetParam().section_1);
    EXPECT_TRUE(section_at(*collected.result, 1).children.empty());
    EXPECT_EQ(ids(section_at(*collected.result, 2).children), GetParam().section_3);
}

// Strict mode is untouched: it stops at the first failed entry, with the
// very error collected for it, and warns of nothing.
TEST_P(CollectTest, StrictModeStopsAtTheFirstWithTheSameError) {
    const Collected collected = collect(GetParam().sidecar);
    std::ostringstream warnings;
    auto strict = inject_sidecar(base_document(), GetParam().sidecar, /*strict=*/true, warnings);
    EXPECT_EQ(warnings.str(), "");
    if (GetParam().failures.empty()) {
        ASSERT_TRUE(strict.has_value()) << strict.error().message;
        ASSERT_TRUE(collected.result.has_value());
        EXPECT_EQ(*strict, *collected.result);
        return;
    }
    ASSERT_FALSE(strict.has_value());
    EXPECT_EQ(strict.error(), GetParam().failures.front().error);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, CollectTest,
    ::testing::Values(
        CollectCase{"no_failures",
                    "reclassify: [{type: note, target: {section: '3', start_block: 0, end_block: 1}}]\n"
                    "injections: [{type: paragraph, text: x, target: {section: '1', after_block: 0}}]\n",
                    {},
                    {"a", "inj-paragraph-0", "b", "l"},
                    {"inj-note-0", "r", "s"}},
        CollectCase{"four_mistakes_among_good_entries",
                    "reclassify:\n"
                    "  - {type: note, target: {section: '3', start_block: 0, end_block: 1}}\n"
                    "  - {type: tip, target: {section: '3', start_block: 2, end_block: 1}}\n"
                    "injections:\n"
                    "  - {type: paragraph, text: x, target: {section: '9'}}\n"
                    "  - {type: paragraph, text: y, target: {section: '1', after_block: 0}}\n"
                    "  - {type: figure, target: {section: '1'}}\n"
                    "  - {type: code, code: z, target: {section: '3', after_block: 3}}\n",
                    {{"reclassify", 1,
                      sidecar_error("failed to apply reclassify #1 (tip)",
                                    "invalid admonition block range: start_block > end_block")},
                     {"injections", 0,
                      sidecar_error("failed to apply injection #0 (paragraph)", "target section not found: 9")},
                     {"injections", 2,
                      sidecar_error("failed to apply injection #2 (figure)", "figure injection requires src")},
                     {"injections", 3,
                      sidecar_error("failed to apply injection #3 (code)",
                                    "after_block=3 is out of range for section '3' with 3 child blocks")}},
                    {"a", "inj-paragraph-1", "b", "l"},
                    {"inj-note-0", "r", "s"}},
        // A range past the end takes no block: the next entry counts the
        // section as it was.
        CollectCase{"failed_range_leaves_the_section_as_it_was",
                    "reclassify: [{type: note, target: {section: '1', start_block: 0, end_block: 3}}]\n"
                    "injections: [{type: paragraph, text: x, target: {section: '1', after_block: 2}}]\n",
                    {{"reclassify", 0,
                      sidecar_error("failed to apply reclassify #0 (note)",
                                    "admonition block range [0..=3] exceeds section '1' child count 3")}},
                    {"a", "b", "l", "inj-paragraph-0"},
                    {"p", "q", "r", "s"}},
        // Leniently such an entry warns and still applies; collected, it is
        // left out as a strict build would refuse it.
        CollectCase{"unknown_target_key_leaves_the_entry_out",
                    "injections:\n"
                    "  - {type: paragraph, text: x, target: {section: '1', after_para: 1}}\n"
                    "  - {type: paragraph, text: y, target: {section: '3', after_paragraph: 4}}\n"
                    "  - {type: paragraph, text: z, target: {section: '3', prepend: true}}\n",
                    {{"injections", 0,
                      sidecar_error("failed to validate target keys for injection #0 (paragraph)",
                                    "unsupported target selector key(s): after_para")},
                     {"injections", 1,
                      sidecar_error("failed to apply injection #1 (paragraph)",
                                    "target paragraph #4 not found in section 3")}},
                    {"a", "b", "l"},
                    {"inj-paragraph-2", "p", "q", "r", "s"}},
        CollectCase{"every_entry_fails",
                    "reclassify: [{type: note, target: {section: '1', after_block: 0}}]\n"
                    "injections: [{type: Note, text: x, target: {section: '1'}},"
                    " {type: note, target: {section: '2', start_block: 0, end_block: 0}}]\n",
                    {{"reclassify", 0,
                      sidecar_error("failed to apply reclassify #0 (note)",
                                    "reclassify admonition requires start/end block selectors (start_block/end_block, "
                                    "from_block/to_block, start_node/end_node, or from_node/to_node)")},
                     {"injections", 0,
                      sidecar_error("failed to apply injection #0 (Note)", "unsupported injection type: Note")},
                     {"injections", 1,
                      sidecar_error("failed to apply injection #1 (note)", "section 2 has no child blocks")}},
                    {"a", "b", "l"},
                    {"p", "q", "r", "s"}}));

// A SIDECAR that cannot be read at all has no entries to go on with: it fails
// as in strict mode, and nothing is collected.
struct UnreadableCase {
    const char* name;
    std::string sidecar;
};
VELLUMO_PRINT_CASE_BY_NAME(UnreadableCase)

class UnreadableTest : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableTest, FailsAsInStrictModeAndCollectsNothing) {
    const Collected collected = collect(GetParam().sidecar);
    std::ostringstream warnings;
    auto strict = inject_sidecar(base_document(), GetParam().sidecar, /*strict=*/true, warnings);
    ASSERT_FALSE(strict.has_value());
    ASSERT_FALSE(collected.result.has_value());
    EXPECT_EQ(collected.result.error(), strict.error());
    EXPECT_TRUE(collected.failures.empty());
}

INSTANTIATE_TEST_SUITE_P(Sidecars, UnreadableTest,
                         ::testing::Values(UnreadableCase{"yaml_error", "injections: ["},
                                           UnreadableCase{"entry_without_target", "injections: [{type: note}]"}));

}  // namespace
}  // namespace vellumo::inject
