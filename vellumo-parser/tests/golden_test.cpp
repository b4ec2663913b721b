#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "vellumo/ast/json_writer.hpp"
#include "vellumo/internal/file_io.hpp"
#include "vellumo/parser.hpp"
#include "vellumo/test_support/temp_dir.hpp"

namespace vellumo::parser {
namespace {

using test_support::read_file;

// The sample project's source and its reviewed BASE AST, which the CLI's
// sample project test checks as well: both files are kept once, with the
// sample (scripts/update-golden.sh rewrites the BASE AST).
TEST(Golden, SampleSourceGivesTheExactBaseAstJson) {
    const std::string source = read_file(VELLUMO_SAMPLE_SOURCE);
    const std::string expected = read_file(VELLUMO_SAMPLE_BASE_AST);

    const auto document = parse_document(source);
    ASSERT_TRUE(document.has_value()) << document.error().message;
    EXPECT_EQ(ast::to_json(*document), expected);
}

}  // namespace
}  // namespace vellumo::parser
