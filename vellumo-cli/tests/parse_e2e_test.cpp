/*
 * Runs the program's parse command end to end in throwaway directories and checks its exit status,
 * both output streams and the file it writes. Each test builds its inputs in a TempDir and runs
 * the binary there through run_program, so relative paths resolve inside it. System error texts
 * come from os_text, so the expected reports hold on each platform.
 */
#include <gtest/gtest.h>

#include "e2e_fixtures.hpp"
#include "os_texts.hpp"
#include "vellumo/test_support/program_runner.hpp"

namespace vellumo::cli::testing {
namespace {

using test_support::read_file;
using test_support::run_program;
using test_support::TempDir;

namespace fs = std::filesystem;

TEST(ParseCommand, WritesTheBaseAstSilently) {
    TempDir dir;
    fs::copy_file(fs::path(VELLUMO_SAMPLE_DIR) / "input.vlm", dir / "input.vlm");
    const auto run = run_program({"parse", "input.vlm", "-o", "base.json"}, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    // The output is compared byte for byte with the stored fixture, so any change in JSON layout
    // fails here.
    EXPECT_EQ(read_file(dir / "base.json"), read_file(VELLUMO_CLI_FIXTURES "/sample/demo.base_ast.json"));
}

TEST(ParseCommand, LongOutputOptionAndOverwrite) {
    TempDir dir;
    dir.write("doc.vlm", valid_source);
    // The old file is far longer than the new JSON; if it were overwritten without truncation, its
    // tail of 'x' bytes would remain and the last byte would not be '}'.
    dir.write("out.json", std::string(100000, 'x'));
    const auto run = run_program({"parse", "doc.vlm", "--o", "out.json"}, dir.path());
    EXPECT_EQ(run.status, 0);
    const std::string json = read_file(dir / "out.json");
    EXPECT_EQ(json.substr(0, 2), "{\n");
    EXPECT_EQ(json.back(), '}');
}

TEST(ParseCommand, FailuresPrintTheReportAndWriteNothing) {
    TempDir dir;
    dir.write("empty.vlm", "");
    // A lone 0xE9 byte begins a multi-byte UTF-8 sequence, but a line feed follows it, so the read
    // fails.
    dir.write("latin1.vlm", "Caf\xe9\n");
    struct Case {
        std::vector<std::string> args;
        std::string expected_err;
    };
    const Case cases[] = {
        {{"parse", "empty.vlm", "-o", "out.json"}, "Error: Line 1: Missing Title Paragraph (line 1 must be Title).\n"},
        {{"parse", "missing.vlm", "-o", "out.json"},
         "Error: failed to read input file: missing.vlm\n\nCaused by:\n    " + os_text::missing_file + "\n"},
        {{"parse", "latin1.vlm", "-o", "out.json"},
         "Error: failed to read input file: latin1.vlm\n\nCaused by:\n    stream did not contain valid UTF-8\n"},
        {{"parse", ".", "-o", "out.json"},
         "Error: failed to read input file: .\n\nCaused by:\n    " + os_text::directory_as_file + "\n"},
    };
    for (const auto& c : cases) {
        const auto run = run_program(c.args, dir.path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.expected_err);
        // No case may create out.json, so a file left by one case would also fail every case after
        // it.
        EXPECT_FALSE(fs::exists(dir / "out.json"));
    }
}

TEST(ParseCommand, UnwritableOutputIsReportedWithItsCause) {
    TempDir dir;
    dir.write("doc.vlm", valid_source);
    // The parent directories do not exist, and the program does not create them for an output.
    const auto run = run_program({"parse", "doc.vlm", "-o", "no/such/dir/out.json"}, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Error: failed to write output file: no/such/dir/out.json\n\nCaused by:\n    " +
                           os_text::missing_directory + "\n");
}

}  // namespace
}  // namespace vellumo::cli::testing
