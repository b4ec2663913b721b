// Faults during writing: a full disk, a process killed at any moment, and two
// builds writing one page while a reader polls it. Whatever happens, each
// output is the previous file or the new one, whole, never a mix.

#include <gtest/gtest.h>

#include <random>

#include "e2e_fixtures.hpp"
#include "vellumo/test_support/program_runner.hpp"

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#endif

namespace vellumo::cli::testing {
namespace {

namespace fs = std::filesystem;

#ifndef _WIN32

using test_support::read_file;
using test_support::run_program;
using test_support::run_program_with_file_size_limit;
using test_support::TempDir;

// A valid source of about `bytes` bytes whose every paragraph carries `word`.
std::string large_source(std::size_t bytes, const std::string& word) {
    std::string source = valid_source;
    source += "\n3. Bulk\n\n";
    const std::string paragraph = "Paragraph about " + word + " with a link to example.org and some words.\n\n";
    while (source.size() < bytes) source += paragraph;
    source.resize(source.size() - 1);  // one line feed at the end, no blank line
    return source;
}

// Starts the program in the background; returns its process id.
pid_t start_program(const std::vector<std::string>& args, const fs::path& cwd) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(cwd.c_str()) != 0) ::_exit(127);
        std::vector<char*> argv;
        std::string binary = VELLUMO_CLI_BINARY;
        argv.push_back(binary.data());
        std::vector<std::string> copies(args);
        for (std::string& arg : copies) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::freopen("/dev/null", "w", stderr);
        ::execv(binary.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

// The exit status, or -signal when a signal ended it.
int wait_for(pid_t pid) {
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
}

std::vector<std::string> files_in(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Builds `source` once into reference outputs of its own.
struct Outputs {
    std::string page;
    std::string base;
};
Outputs reference_build(const TempDir& dir, const std::string& name, const std::string& source) {
    dir.write(name + "/doc.vlm", source);
    const auto run =
        run_program({"build", name + "/doc.vlm", "-o", name + "/page.html", "--base-json", name + "/base.json"},
                    dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    return {read_file(dir / name / "page.html"), read_file(dir / name / "base.json")};
}

TEST(WriteFaults, AFullDiskLeavesThePreviousOutputsAsTheyWere) {
    TempDir dir;
    const Outputs old_outputs = reference_build(dir, "old", large_source(200 * 1024, "apples"));
    dir.write("work/doc.vlm", large_source(200 * 1024, "apples"));
    const std::vector<std::string> args = {"build", "doc.vlm", "-o", "page.html", "--base-json", "base.json"};
    ASSERT_EQ(run_program(args, dir / "work").status, 0);
    const auto files_before = files_in(dir / "work");

    dir.write("work/doc.vlm", large_source(400 * 1024, "pears"));
    // 256 blocks: at most 256 KiB with bash's block size, 128 KiB with dash's.
    const auto run = run_program_with_file_size_limit(args, dir / "work", 256);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("Error: failed to write BASE AST JSON: base.json\n\nCaused by:\n    File too large", 0), 0u)
        << run.err;
    EXPECT_EQ(read_file(dir / "work/base.json"), old_outputs.base);
    EXPECT_EQ(read_file(dir / "work/page.html"), old_outputs.page);
    EXPECT_EQ(files_in(dir / "work"), files_before);
}

TEST(WriteFaults, AKilledBuildLeavesEachOutputOldOrNewAndWhole) {
    TempDir dir;
    const Outputs old_outputs = reference_build(dir, "old", large_source(4 * 1024 * 1024, "apples"));
    const Outputs new_outputs = reference_build(dir, "new", large_source(4 * 1024 * 1024, "pears"));
    const std::vector<std::string> args = {"build", "doc.vlm", "-o", "page.html", "--base-json", "base.json"};
    std::mt19937 random(12345);
    int killed = 0;
    for (int round = 0; round < 12; ++round) {
        dir.write("work/doc.vlm", large_source(4 * 1024 * 1024, "apples"));
        ASSERT_EQ(run_program(args, dir / "work").status, 0);
        dir.write("work/doc.vlm", large_source(4 * 1024 * 1024, "pears"));
        const pid_t pid = start_program(args, dir / "work");
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 150000));
        ::kill(pid, SIGKILL);
        if (wait_for(pid) == -SIGKILL) ++killed;
        const std::string page = read_file(dir / "work/page.html");
        const std::string base = read_file(dir / "work/base.json");
        EXPECT_TRUE(page == old_outputs.page || page == new_outputs.page) << "round " << round;
        EXPECT_TRUE(base == old_outputs.base || base == new_outputs.base) << "round " << round;
        // A killed process cannot clean up: its new file may stay, hidden, but
        // never in place of an output.
        for (const std::string& name : files_in(dir / "work")) {
            if (name == "doc.vlm" || name == "page.html" || name == "base.json") continue;
            EXPECT_EQ(name.rfind(".", 0), 0u) << name;
            EXPECT_NE(name.find(".vellumo-"), std::string::npos) << name;
            fs::remove(dir / "work" / name);
        }
    }
    EXPECT_GT(killed, 0);
}

TEST(WriteFaults, AnInterruptedBuildRemovesItsNewFile) {
    TempDir dir;
    dir.write("work/doc.vlm", large_source(8 * 1024 * 1024, "apples"));
    const std::vector<std::string> args = {"build", "doc.vlm", "-o", "page.html"};
    for (int round = 0; round < 6; ++round) {
        const pid_t pid = start_program(args, dir / "work");
        std::this_thread::sleep_for(std::chrono::milliseconds(20 * round));
        ::kill(pid, round % 2 == 0 ? SIGINT : SIGTERM);
        wait_for(pid);
        for (const std::string& name : files_in(dir / "work"))
            EXPECT_TRUE(name == "doc.vlm" || name == "page.html") << name;
    }
}

TEST(WriteFaults, ConcurrentBuildsAndAReaderOnlyEverSeeWholePages) {
    TempDir dir;
    const Outputs apples = reference_build(dir, "a", large_source(1024 * 1024, "apples"));
    const Outputs pears = reference_build(dir, "b", large_source(1024 * 1024, "pears"));
    dir.write("work/apples.vlm", large_source(1024 * 1024, "apples"));
    dir.write("work/pears.vlm", large_source(1024 * 1024, "pears"));
    ASSERT_EQ(run_program({"build", "apples.vlm", "-o", "page.html"}, dir / "work").status, 0);
    int reads = 0;
    for (int round = 0; round < 8; ++round) {
        const pid_t first = start_program({"build", "apples.vlm", "-o", "page.html"}, dir / "work");
        const pid_t second = start_program({"build", "pears.vlm", "-o", "page.html"}, dir / "work");
        for (int poll = 0; poll < 20; ++poll, ++reads) {
            const std::string page = read_file(dir / "work/page.html");
            EXPECT_TRUE(page == apples.page || page == pears.page) << "round " << round << ", size " << page.size();
        }
        EXPECT_EQ(wait_for(first), 0);
        EXPECT_EQ(wait_for(second), 0);
        const std::string settled = read_file(dir / "work/page.html");
        EXPECT_TRUE(settled == apples.page || settled == pears.page);
    }
    EXPECT_EQ(files_in(dir / "work"), (std::vector<std::string>{"apples.vlm", "page.html", "pears.vlm"}));
    EXPECT_GT(reads, 0);
}

#endif

}  // namespace
}  // namespace vellumo::cli::testing
