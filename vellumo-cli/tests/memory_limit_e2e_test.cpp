// The program under a limited address space (ulimit -v): small documents still
// build, and a document that does not fit ends with the usual report instead
// of an abort.

#include <gtest/gtest.h>

#include "e2e_fixtures.hpp"
#include "vellumo/test_support/program_runner.hpp"
#include "vellumo/test_support/sanitizers.hpp"

namespace vellumo::cli::testing {
namespace {

namespace fs = std::filesystem;

#ifndef _WIN32

using test_support::read_file;
using test_support::run_program;
using test_support::run_program_with_address_space;
using test_support::TempDir;

// 48 MiB, in KiB.
constexpr std::size_t limit_kib = 48 * 1024;

// AddressSanitizer reserves terabytes of address space for its shadow memory.
bool address_space_can_be_limited() {
#ifdef VELLUMO_UNDER_ASAN
    return false;
#else
    return true;
#endif
}

TEST(MemoryLimit, SmallDocumentsBuildTheSameBytes) {
    if (!address_space_can_be_limited()) GTEST_SKIP() << "AddressSanitizer build";
    TempDir dir;
    dir.write("doc.vlm", valid_source);
    // An unlimited run gives the reference bytes for both outputs.
    const auto free_run = run_program({"build", "doc.vlm", "-o", "free.html", "--base-json", "free.json"}, dir.path());
    ASSERT_EQ(free_run.status, 0) << free_run.err;
    const auto limited =
        run_program_with_address_space({"build", "doc.vlm", "-o", "out.html", "--base-json", "out.json"}, dir.path(),
                                       limit_kib);
    EXPECT_EQ(limited.status, 0);
    EXPECT_EQ(limited.err, "");
    EXPECT_EQ(read_file(dir / "out.html"), read_file(dir / "free.html"));
    EXPECT_EQ(read_file(dir / "out.json"), read_file(dir / "free.json"));
}

TEST(MemoryLimit, ADocumentThatDoesNotFitIsReportedAndWritesNothing) {
    if (!address_space_can_be_limited()) GTEST_SKIP() << "AddressSanitizer build";
    TempDir dir;
    std::string source = std::string(valid_source) + "\n";
    const std::string paragraph = "A short paragraph that becomes one node of the tree.\n\n";
    while (source.size() < 24 * 1024 * 1024) source += paragraph;
    dir.write("big.vlm", source);
    for (const std::string command : {"parse", "build"}) {
        // Both commands must fail with the out-of-memory report, status 1, and must leave no
        // output behind.
        const auto run = run_program_with_address_space({command, "big.vlm", "-o", "out"}, dir.path(), limit_kib);
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_EQ(run.err, "Error: out of memory\n") << command;
        EXPECT_FALSE(fs::exists(dir / "out")) << command;
    }
}

#endif

}  // namespace
}  // namespace vellumo::cli::testing
