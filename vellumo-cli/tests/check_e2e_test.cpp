// `check` as users meet it: what it prints, in both forms, and its exit
// statuses; and that it writes nothing.

#include <gtest/gtest.h>

#include "vellumo/test_support/program_runner.hpp"
#include "vellumo/test_support/texts.hpp"

namespace vellumo::cli::testing {
namespace {

using test_support::run_program;
using test_support::TempDir;
using test_support::with_front_matter;
using test_support::write_file;

namespace fs = std::filesystem;

// A project directory "doc" with the given source and, when not empty, SIDECAR file.
fs::path project(const TempDir& dir, const std::string& source, const std::string& sidecar = "") {
    // The project sits in a subdirectory named "doc", so a run started from dir.path() can name it
    // as "doc", and its diagnostics then show paths that begin with "doc".
    const fs::path root = dir / "doc";
    // SIDECAR is created even when no sidecar file is written, so every project here has the same
    // directory layout.
    fs::create_directories(root / "SIDECAR");
    write_file(root / "input.vlm", source);
    if (!sidecar.empty()) write_file(root / "SIDECAR" / "sidecar.yaml", sidecar);
    return root;
}

const std::string wrapped = with_front_matter("1. Start\n\nThis line was wrapped\nby an editor.\n");

TEST(CheckCommand, ACleanProjectPrintsNothingAndWritesNothing) {
    const TempDir dir("check");
    const fs::path root = project(dir, with_front_matter("1. Start\n\nOne line.\n"));
    const auto run = run_program({"check"}, root);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    // Neither the page nor the base AST is written. Both are named after the project directory
    // "doc".
    EXPECT_FALSE(fs::exists(root / "doc.html"));
    EXPECT_FALSE(fs::exists(root / "doc.base_ast.json"));
}

TEST(CheckCommand, AWarningIsReportedInTheCompilerFormAndFailsOnlyUnderDenyWarnings) {
    const TempDir dir("check");
    const fs::path root = project(dir, wrapped);
    const std::string expected =
        "input.vlm:8:1: warning: the first line of this 2-line paragraph is shown in bold [bold-first-line]\n"
        "  hint: join the lines into one line, or write list items as \"1)\" lines\n";
    const auto run = run_program({"check"}, root);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, expected);
    // The same project gives the same report. Only the status changes, to 1, under
    // --deny-warnings.
    const auto denied = run_program({"check", "--deny-warnings"}, root);
    EXPECT_EQ(denied.status, 1);
    EXPECT_EQ(denied.out, expected);
    EXPECT_EQ(denied.err, "");
}

TEST(CheckCommand, EverySidecarProblemIsReportedAtItsEntryInOneRun) {
    const TempDir dir("check");
    const std::string entry = "  - type: note\n    text: x\n    target:\n      section: \"9\"\n";
    const fs::path root = project(dir, with_front_matter("1. Start\n\nOne line.\n"), "injections:\n" + entry + entry);
    // Run from the parent directory with "doc" as the project, with the report in JSON form.
    const auto run = run_program({"check", "doc", "--format", "json"}, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("\"line\": 2,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"line\": 6,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"code\": \"sidecar-entry\""), std::string::npos);
    // Run from elsewhere, the paths are shown from the current directory.
    EXPECT_NE(run.out.find("\"file\": \"doc"), std::string::npos) << run.out;
}

TEST(CheckCommand, TheSourcesFirstErrorIsAnErrorAtItsLine) {
    const TempDir dir("check");
    // A tab in the body is a source error, so the status is 1 without --deny-warnings.
    const fs::path root = project(dir, with_front_matter("1. Start\n\n\tTabbed.\n"));
    const auto run = run_program({"check", "."}, root);
    EXPECT_EQ(run.status, 1);
    // Only the first output line is compared; any lines after it are not checked.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
              "input.vlm:8:1: error: Line 8: Tab character is forbidden (spaces only). [source]");
}

TEST(CheckCommand, UsageErrorsExitWithTwoAndAMissingInputLikeBuild) {
    const TempDir dir("check");
    // An unknown --format value is a usage error (status 2). A missing input exits with 1 and
    // reports on standard error.
    EXPECT_EQ(run_program({"check", "--format", "xml"}, dir.path()).status, 2);
    const auto missing = run_program({"check", "missing.vlm"}, dir.path());
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "Error: input file does not exist: missing.vlm\n");
}

}  // namespace
}  // namespace vellumo::cli::testing
