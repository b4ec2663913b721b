// Pins end to end: a project pinned, a paragraph added above its commands
// and its reclassified range, `check` naming every moved entry, `check --fix`
// moving them back, and `build` then giving the intended page.

#include <gtest/gtest.h>

#include <algorithm>

#include "vellumo/test_support/program_runner.hpp"
#include "vellumo/test_support/texts.hpp"

namespace vellumo::cli::testing {
namespace {

using test_support::read_file;
using test_support::run_program;
using test_support::TempDir;
using test_support::with_front_matter;
using test_support::write_file;

namespace fs = std::filesystem;

// The count of injected commands. Command i goes after paragraph i of section 1, and the source,
// sidecar and page checks all loop over this count.
constexpr int command_count = 8;

// Section 1: a paragraph per command; section 2: two paragraphs wrapped into a note.
std::string source(bool with_new_paragraph) {
    std::string body = "1. Install\n\n";
    // This paragraph goes first in section 1, so each step moves one paragraph later. "Step 0"
    // moves from paragraph 0 to 1, which is why the drift hints expect after_paragraph i + 1.
    if (with_new_paragraph) body += "Read the release notes before you start.\n\n";
    for (int i = 0; i < command_count; ++i) body += "Step " + std::to_string(i) + " explained.\n\n";
    body += "2. Notes\n\n";
    // The same shift in section 2 moves the reclassified range from blocks 0..1 to 1..2, as the
    // assertion after --fix expects.
    if (with_new_paragraph) body += "A new first paragraph.\n\n";
    body += "Keep a backup.\n\nTest the restore.\n";
    return with_front_matter(body);
}

// Comments and quoting that --fix must leave alone.
std::string sidecar() {
    // The leading comment line and the trailing "# the backup advice" comment must come through
    // --fix unchanged.
    std::string text =
        "# the commands, each under its sentence\nreclassify:\n  - type: note\n    target:\n"
        "      section: \"2\"\n      start_block: 0   # the backup advice\n      end_block: 1\n"
        "injections:\n";
    for (int i = 0; i < command_count; ++i)
        text += "  - type: code_block\n    content: \"step-" + std::to_string(i) +
                "\"\n    target: {section: \"1\", after_paragraph: " + std::to_string(i) + "}\n";
    return text;
}

// Whether the page shows each command right after its sentence.
bool commands_under_their_sentences(const std::string& page) {
    for (int i = 0; i < command_count; ++i) {
        const std::size_t sentence = page.find("Step " + std::to_string(i) + " explained.");
        // The "<" requires the command text to be followed directly by markup, so the match is the
        // rendered block content.
        const std::size_t command = page.find("step-" + std::to_string(i) + "<");
        const std::size_t next = page.find("Step " + std::to_string(i + 1) + " explained.");
        // Each command must lie between its own sentence and the next one. For the last step there
        // is no next sentence, so only the lower bound applies.
        if (sentence == std::string::npos || command < sentence || (next != std::string::npos && command > next))
            return false;
    }
    return true;
}

TEST(CheckPins, ADriftIsNamedFixedAndTheBuildThenGivesTheIntendedPage) {
    const TempDir dir("pins");
    const fs::path root = dir / "doc";
    fs::create_directories(root / "SIDECAR");
    write_file(root / "input.vlm", source(false));
    write_file(root / "SIDECAR" / "sidecar.yaml", sidecar());

    // --pin writes placements.lock, which later check runs compare the current placements against.
    const auto pinned = run_program({"check", "--pin"}, root);
    ASSERT_EQ(pinned.status, 0) << pinned.out << pinned.err;
    ASSERT_TRUE(fs::exists(root / "SIDECAR" / "placements.lock"));

    write_file(root / "input.vlm", source(true));
    const auto drifted = run_program({"check"}, root);
    // Drift alone leaves the status at 0. Only --deny-warnings turns it into 1, asserted below.
    EXPECT_EQ(drifted.status, 0);  // moved entries are warnings
    for (int i = 0; i < command_count; ++i)
        EXPECT_NE(drifted.out.find("hint: after_paragraph: " + std::to_string(i + 1)), std::string::npos)
            << drifted.out;
    // The reclassify entry is named by its index in its list.
    EXPECT_NE(drifted.out.find("reclassify #0"), std::string::npos) << drifted.out;
    EXPECT_EQ(run_program({"check", "--deny-warnings"}, root).status, 1);

    const std::string before = sidecar();
    const auto fixed = run_program({"check", "--fix"}, root);
    EXPECT_EQ(fixed.status, 0) << fixed.out << fixed.err;
    EXPECT_EQ(fixed.out, "");
    const std::string after = read_file(root / "SIDECAR" / "sidecar.yaml");
    // Only the position numbers changed: the same lines, comments and quotes.
    ASSERT_EQ(std::ranges::count(after, '\n'), std::ranges::count(before, '\n'));
    EXPECT_NE(after.find("# the commands, each under its sentence\n"), std::string::npos);
    EXPECT_NE(after.find("start_block: 1   # the backup advice\n      end_block: 2\n"), std::string::npos) << after;

    // After the fix, the build must place every command under its sentence again.
    ASSERT_EQ(run_program({"build", "."}, root).status, 0);
    EXPECT_TRUE(commands_under_their_sentences(read_file(root / "doc.html")));
}

TEST(CheckPins, FixRefusesWhenThereIsNoLockToCompareWith) {
    const TempDir dir("pins");
    const fs::path root = dir / "doc";
    fs::create_directories(root / "SIDECAR");
    write_file(root / "input.vlm", source(true));
    write_file(root / "SIDECAR" / "sidecar.yaml", sidecar());
    // With no placements.lock there is nothing to compare against. The sidecar must stay byte for
    // byte the same and no lock may appear. Only empty stderr is asserted, not the status.
    const auto run = run_program({"check", "--fix"}, root);
    EXPECT_EQ(read_file(root / "SIDECAR" / "sidecar.yaml"), sidecar());
    EXPECT_FALSE(fs::exists(root / "SIDECAR" / "placements.lock"));
    EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace vellumo::cli::testing
