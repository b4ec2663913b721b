#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "vellumo/ast/json_writer.hpp"
#include "vellumo/internal/file_io.hpp"
#include "vellumo/parser.hpp"

namespace vellumo::parser {
namespace {

const std::filesystem::path fixtures = VELLUMO_PARSER_FIXTURES;

std::string read_fixture(const std::string& name) {
    auto bytes = file_io::read_bytes(fixtures / name);
    EXPECT_TRUE(bytes.has_value()) << name;
    return bytes.value_or("");
}

TEST(Golden, SampleSourceGivesTheExactBaseAstJson) {
    const std::string source = read_fixture("sample_input.vlm");
    const std::string expected = read_fixture("sample_base_ast.json");

    const auto document = parse_document(source);
    ASSERT_TRUE(document.has_value()) << document.error().message;
    EXPECT_EQ(ast::to_json(*document), expected);
}

}  // namespace
}  // namespace vellumo::parser
