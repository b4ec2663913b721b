// `check` finds every SIDECAR entry that `build` would stop at in one run,
// each at its entry's line and with the message `build` prints for it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vellumo/test_support/program_runner.hpp"
#include "vellumo/test_support/texts.hpp"

namespace vellumo::cli::testing {
namespace {

using test_support::run_program;
using test_support::TempDir;
using test_support::with_front_matter;
using test_support::write_file;

namespace fs = std::filesystem;

const std::string source = with_front_matter("1. Start\n\nOne.\n\nTwo.\n\n2. More\n\nThree.\n");

// An entry written wrongly, the same entry put right (it leaves section 1 as
// the wrong one does, so that later messages count the same blocks), and
// what `build` reports for the wrong one.
struct Mistake {
    const char* name;
    std::string wrong;
    std::string right;
    std::string message;
    std::string cause;
};

// Injection #0 is right; #1 to #3 are the mistakes, in this order.
const std::vector<Mistake>& mistakes() {
    static const std::vector<Mistake> all{
        {"section_missing", "  - type: note\n    text: Lost\n    target: {section: \"9\"}\n",
         "  - type: note\n    text: Lost\n    target: {section: \"2\"}\n", "failed to apply injection #1 (note)",
         "target section not found: 9"},
        // Even a lenient build stops at this one.
        {"paragraph_without_text", "  - type: paragraph\n    target: {section: \"1\"}\n",
         "  - type: paragraph\n    text: Found\n    target: {section: \"2\"}\n",
         "failed to apply injection #2 (paragraph)", "paragraph injection requires text"},
        {"block_out_of_range", "  - type: code_block\n    content: ls\n    target: {section: \"1\", after_block: 40}\n",
         "  - type: code_block\n    content: ls\n    target: {section: \"2\", after_block: 0}\n",
         "failed to apply injection #3 (code_block)",
         "after_block=40 is out of range for section '1.' with 3 child blocks"},
    };
    return all;
}

const std::string good_entry = "  - type: note\n    text: Fine\n    target: {section: \"1\", after_block: 0}\n";

// A SIDECAR with the good entry first, then mistakes[i] wrong for each i in
// `wrong` and right otherwise, and the line where each mistake's entry starts.
struct Sidecar {
    std::string text = "# entries\ninjections:\n" + good_entry;
    std::vector<std::size_t> lines;
};

Sidecar sidecar_with(const std::vector<bool>& wrong) {
    Sidecar sidecar;
    for (std::size_t i = 0; i < mistakes().size(); ++i) {
        sidecar.lines.push_back(1 + static_cast<std::size_t>(std::ranges::count(sidecar.text, '\n')));
        sidecar.text += wrong[i] ? mistakes()[i].wrong : mistakes()[i].right;
    }
    return sidecar;
}

fs::path project(const TempDir& dir, const std::string& sidecar) {
    const fs::path root = dir / "doc";
    fs::create_directories(root / "SIDECAR");
    write_file(root / "input.vlm", source);
    write_file(root / "SIDECAR" / "sidecar.yaml", sidecar);
    return root;
}

// The SIDECAR file as check shows it from the directory above the project,
// with the platform's separators.
const std::string shown_sidecar = fs::path("doc/SIDECAR/sidecar.yaml").make_preferred().string();

std::string check_line(const Mistake& mistake, std::size_t line) {
    return shown_sidecar + ":" + std::to_string(line) + ":5: error: " + mistake.message + ": " + mistake.cause +
           " [sidecar-entry]\n";
}

TEST(CheckCollect, ThreeMistakesAreThreeErrorsInOneRun) {
    const TempDir dir("check-collect");
    const Sidecar sidecar = sidecar_with({true, true, true});
    project(dir, sidecar.text);
    const auto run = run_program({"check", "doc"}, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");
    // A lenient build stops at the paragraph; check goes on past it.
    std::string expected;
    for (std::size_t i = 0; i < mistakes().size(); ++i)
        expected += check_line(mistakes()[i], sidecar.lines[i]) +
                    "  hint: a strict build stops at this entry; the Guide's list of messages says how to fix it\n";
    EXPECT_EQ(run.out, expected);
}

class CheckCollectMistake : public ::testing::TestWithParam<std::size_t> {};

// Each message is the one `build` stops with once the entries above it are
// put right.
TEST_P(CheckCollectMistake, TheMessageIsTheOneBuildStopsWith) {
    const std::size_t index = GetParam();
    std::vector<bool> wrong(mistakes().size(), false);
    for (std::size_t i = index; i < wrong.size(); ++i) wrong[i] = true;
    const TempDir dir("check-collect");
    const Sidecar sidecar = sidecar_with(wrong);
    project(dir, sidecar.text);
    const Mistake& mistake = mistakes()[index];

    const auto build = run_program({"build", "doc"}, dir.path());
    EXPECT_EQ(build.status, 1);
    EXPECT_EQ(build.err, "Error: " + mistake.message + "\n\nCaused by:\n    " + mistake.cause + "\n");

    const auto check = run_program({"check", "doc"}, dir.path());
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out.substr(0, check.out.find('\n') + 1), check_line(mistake, sidecar.lines[index])) << check.out;
}

INSTANTIATE_TEST_SUITE_P(Entries, CheckCollectMistake, ::testing::Values(0u, 1u, 2u),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(mistakes()[info.param].name);
                         });

TEST(CheckCollect, ARightSidecarStillReportsNothing) {
    const TempDir dir("check-collect");
    project(dir, sidecar_with({false, false, false}).text);
    const auto run = run_program({"check", "doc"}, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace vellumo::cli::testing
