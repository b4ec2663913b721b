#include <gtest/gtest.h>

#include "vellumo/test_support/program_runner.hpp"

namespace vellumo::cli::testing {
namespace {

using test_support::read_file;
using test_support::run_program;
using test_support::TempDir;

namespace fs = std::filesystem;

// The sample project's three outputs are part of the interface: `init` then
// `build` must reproduce the reviewed fixtures byte for byte. After a deliberate
// change to the sample or the renderer, scripts/update-golden.sh rewrites them
// (and the other golden files) from the current program, for review.
TEST(SampleProject, BuildReproducesTheReviewedOutputs) {
    TempDir dir;
    ASSERT_EQ(run_program({"init", "demo"}, dir.path()).status, 0);
    const auto run = run_program({"build", "demo"}, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    const fs::path fixtures = VELLUMO_CLI_FIXTURES "/sample";
    for (const char* output : {"demo.base_ast.json", "demo.final_ast.json", "demo.html"})
        EXPECT_TRUE(read_file(dir / "demo" / output) == read_file(fixtures / output)) << output << " differs";
}

TEST(SampleProject, FinalAstHoldsTheInjectedAndReclassifiedBlocks) {
    TempDir dir;
    ASSERT_EQ(run_program({"init", "demo"}, dir.path()).status, 0);
    ASSERT_EQ(run_program({"build", "demo"}, dir.path()).status, 0);
    const std::string final_ast = read_file(dir / "demo/demo.final_ast.json");
    for (const char* id :
         {"\"node_id\": \"reclassify-range-as-note\"", "\"node_id\": \"supported-selector-note\"",
          "\"node_id\": \"example-figure\"", "\"node_id\": \"example-code\"", "\"node_id\": \"example-table\""})
        EXPECT_NE(final_ast.find(id), std::string::npos) << id;
    // The sample's base AST is also the parser's own golden file.
    EXPECT_EQ(read_file(dir / "demo/demo.base_ast.json"), read_file(VELLUMO_CLI_FIXTURES "/sample/demo.base_ast.json"));
}

}  // namespace
}  // namespace vellumo::cli::testing
