#include <gtest/gtest.h>

#include "os_texts.hpp"
#include "vellumo/test_support/program_runner.hpp"

namespace vellumo::cli::testing {
namespace {

using test_support::read_file;
using test_support::run_program;
using test_support::TempDir;

namespace fs = std::filesystem;

const fs::path sample_dir = VELLUMO_SAMPLE_DIR;

// Every regular file of the sample, as paths relative to its root.
std::vector<fs::path> sample_files() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(sample_dir))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), sample_dir));
    return files;
}

void expect_sample_written(const fs::path& target) {
    const auto files = sample_files();
    ASSERT_EQ(files.size(), 20u);
    for (const auto& file : files) EXPECT_EQ(read_file(target / file), read_file(sample_dir / file)) << file;
}

TEST(InitCommand, CreatesMissingParentsAndWritesTheWholeSample) {
    TempDir dir;
    const auto run = run_program({"init", "a/b/demo"}, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    expect_sample_written(dir / "a/b/demo");
}

TEST(InitCommand, ExistingEmptyDirectoryNeedsNoForce) {
    TempDir dir;
    fs::create_directories(dir / "demo");
    EXPECT_EQ(run_program({"init", "demo"}, dir.path()).status, 0);
    expect_sample_written(dir / "demo");
}

TEST(InitCommand, NonEmptyDirectoryIsRefusedWithoutForce) {
    TempDir dir;
    dir.write("demo/.hidden", "keep");
    const auto run = run_program({"init", "demo"}, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Error: target directory already exists and is not empty: demo (use --force to overwrite)\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "demo"), fs::directory_iterator()), 1);
}

TEST(InitCommand, ForceOverwritesSampleFilesAndKeepsEverythingElse) {
    TempDir dir;
    dir.write("demo/input.vlm", "old text");
    dir.write("demo/notes.txt", "mine");
    dir.write("demo/SIDECAR/css/extra.css", "mine too");
    const auto run = run_program({"init", "demo", "--force"}, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    expect_sample_written(dir / "demo");
    EXPECT_EQ(read_file(dir / "demo/notes.txt"), "mine");
    EXPECT_EQ(read_file(dir / "demo/SIDECAR/css/extra.css"), "mine too");
}

TEST(InitCommand, FileTargetIsRefusedWithOrWithoutForce) {
    TempDir dir;
    dir.write("f.txt", "x");
    for (const auto& args :
         {std::vector<std::string>{"init", "f.txt"}, std::vector<std::string>{"init", "f.txt", "--force"}}) {
        const auto run = run_program(args, dir.path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "Error: target exists but is not a directory: f.txt\n");
    }
}

TEST(InitCommand, FailureWhileWritingKeepsWhatWasWritten) {
    TempDir dir;
    dir.write("demo/SIDECAR/css", "a file where a directory belongs");
    const auto run = run_program({"init", "demo", "--force"}, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Error: failed to create directory: " + os_text::shown(fs::path("demo") / "SIDECAR" / "css") +
                           "\n\nCaused by:\n    " + os_text::file_in_the_way + "\n");
    // Entries stored before css/ were written; those after it were not.
    EXPECT_TRUE(fs::exists(dir / "demo/SIDECAR/assets/example-table.csv"));
    EXPECT_TRUE(fs::exists(dir / "demo/SIDECAR/assets/imgs/header.svg"));
    EXPECT_FALSE(fs::exists(dir / "demo/SIDECAR/sidecar.yaml"));
    EXPECT_FALSE(fs::exists(dir / "demo/input.vlm"));
}

TEST(InitCommand, FreshProjectBuildsIntoItsThreeOutputs) {
    TempDir dir;
    ASSERT_EQ(run_program({"init", "demo"}, dir.path()).status, 0);
    const auto run = run_program({"build", "demo"}, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    for (const char* output : {"demo/demo.html", "demo/demo.base_ast.json", "demo/demo.final_ast.json"})
        EXPECT_TRUE(fs::exists(dir / output)) << output;
}

}  // namespace
}  // namespace vellumo::cli::testing
