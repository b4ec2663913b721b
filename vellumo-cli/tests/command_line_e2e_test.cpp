/*
 * Runs the program in a temporary directory and checks its exit status, which stream each text
 * goes to, and that failing runs create nothing. Help and version print to standard output with
 * status 0. No arguments, unknown names, missing operands and flags given a value print to
 * standard error with status 2. The table-driven tests loop over argument vectors, and after the
 * usage failures they check that the files a successful run would write are absent.
 */
#include <gtest/gtest.h>

#include "vellumo/test_support/program_runner.hpp"

namespace vellumo::cli::testing {
namespace {

using test_support::run_program;
using test_support::TempDir;

TEST(CommandLine, NoArgumentsPrintsHelpOnStandardErrorWithStatus2) {
    TempDir dir;
    const auto run = run_program({}, dir.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // With no arguments the help text counts as an error: it goes to stderr and stdout stays
    // empty.
    EXPECT_NE(run.err.find("Vellumo command line interface"), std::string::npos);
    EXPECT_NE(run.err.find("Usage: vellumo-cli"), std::string::npos);
}

TEST(CommandLine, HelpAndVersionGoToStandardOutputWithStatus0) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> expected_in_out;
    };
    // Each case lists substrings that must appear somewhere in stdout; their order is not checked.
    const Case cases[] = {
        {{"--help"}, {"Vellumo command line interface", "parse", "build", "init", "help"}},
        {{"-h"}, {"Usage: vellumo-cli"}},
        {{"--version"}, {"2026.4.19-1030"}},
        {{"parse", "--help"}, {"Parse TEXT input into BASE AST JSON", "INPUT", "Input TEXT file", "Output JSON file"}},
        {{"init", "-h"},
         {"Create a new sample Vellumo project from embedded assets", "PATH", "Target directory to create",
          "Overwrite existing files if needed"}},
        {{"build", "-h"},
         {"Build HTML from TEXT input, optionally via SIDECAR injection", "SIDECAR", "BASE_JSON", "FINAL_JSON",
          "Disable strict SIDECAR merge checks", "Optional SIDECAR YAML file"}},
        {{"build", "--help"},
         {"Two usage styles: 1) File mode: vellumo-cli build input.vlm --sidecar SIDECAR/sidecar.yaml -o out.html\n\n"
          "2) Project directory mode: vellumo-cli build ./MyProject\n\n"
          "In project mode the CLI expects: input.vlm SIDECAR/sidecar.yaml (optional)\n\n"
          "And writes: <project_name>.base_ast.json <project_name>.final_ast.json <project_name>.html"}},
        {{"help", "build"}, {"Usage: vellumo-cli build", "Input TEXT file or project directory"}},
    };
    for (const auto& c : cases) {
        const auto run = run_program(c.args, dir.path());
        EXPECT_EQ(run.status, 0) << c.args[0];
        EXPECT_EQ(run.err, "") << c.args[0];
        for (const auto& expected : c.expected_in_out)
            EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n---\n" << run.out;
    }
    // An exact match: the version string followed by one line feed and nothing else.
    EXPECT_EQ(run_program({"--version"}, dir.path()).out, "2026.4.19-1030\n");
    // For build, -h gives the short help, so the two help spellings print different texts.
    EXPECT_EQ(run_program({"build", "-h"}, dir.path()).out.find("Two usage styles"), std::string::npos);
}

TEST(CommandLine, UsageErrorsExitWith2AndRunNothing) {
    TempDir dir;
    dir.write("in.vlm", "x");
    const std::vector<std::vector<std::string>> cases = {
        {"parse", "in.vlm"},                           // missing -o
        {"parse", "-o", "out.json"},                   // missing input
        {"frobnicate"},                                // unknown subcommand
        {"parse", "in.vlm", "-o", "out.json", "--x"},  // unknown option
        {"init"},                                      // missing path
        {"build", "in.vlm", "--no-strict=maybe"},      // value where none is allowed
        {"help", "nothing"},
    };
    for (const auto& args : cases) {
        const auto run = run_program(args, dir.path());
        // The first two arguments are printed so that a failing case can be identified.
        EXPECT_EQ(run.status, 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_FALSE(run.err.empty());
    }
    // None of the cases that name -o out.json may have created it.
    EXPECT_FALSE(std::filesystem::exists(dir / "out.json"));
}

TEST(CommandLine, HelpWithoutANamePrintsTheProgramsHelp) {
    TempDir dir;
    const auto help = run_program({"help"}, dir.path());
    // Status 0 here, unlike "help nothing" above, which is a usage error.
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // Bare "help" must print exactly what --help prints.
    EXPECT_EQ(help.out, run_program({"--help"}, dir.path()).out);
}

TEST(CommandLine, FlagsGivenAValueAreUsageErrorsAndRunNothing) {
    TempDir dir;
    // A real project exists, so a build that wrongly ran would leave proj.html or
    // proj.base_ast.json behind.
    dir.write("proj/input.vlm", "Title\n");
    const std::vector<std::vector<std::string>> cases = {
        {"build", "proj", "--no-strict=yes"},
        {"build", "proj", "--no-strict=true"},
        {"build", "proj", "--sandbox=1"},
        {"init", "fresh", "--force=true"},
        {"init", "fresh", "--force="},
        {"--version=1"},
        {"--help=yes"},
        {"build", "--help=true"},
    };
    for (const auto& args : cases) {
        const auto run = run_program(args, dir.path());
        EXPECT_EQ(run.status, 2) << args.back();
        EXPECT_EQ(run.out, "") << args.back();
        // Any "=value" on a flag, including the empty "--force=", is rejected with the same
        // message rather than read as a boolean.
        EXPECT_NE(run.err.find("was given a disallowed flag override"), std::string::npos) << run.err;
    }
    // "init fresh" must not have created its target, and the build cases must not have written
    // their outputs.
    EXPECT_FALSE(std::filesystem::exists(dir / "fresh"));
    EXPECT_FALSE(std::filesystem::exists(dir / "proj/proj.html"));
    EXPECT_FALSE(std::filesystem::exists(dir / "proj/proj.base_ast.json"));
}

}  // namespace
}  // namespace vellumo::cli::testing
