#include <gtest/gtest.h>

#include "admonition_types.hpp"
#include "block_builders.hpp"
#include "node_id.hpp"
#include "render_hints.hpp"
#include "table_from_csv.hpp"
#include "test_printers.hpp"

namespace vellumo::inject {
namespace {

YamlValue text(const char* s) { return YamlValue(std::string(s)); }
YamlValue number(std::uint64_t n) { return YamlValue(n); }
YamlValue mapping(std::vector<YamlPair> pairs) { return YamlValue(YamlValue::Mapping(std::move(pairs))); }

InjectionSpec entry_of(std::string type) {
    InjectionSpec entry;
    entry.type = std::move(type);
    entry.target.section = "1";
    return entry;
}

// The built node's payload, by value: the Result is usually a temporary.
template <typename Payload>
Payload payload(const Result<ast::Node>& node) {
    EXPECT_TRUE(node.has_value()) << (node ? "" : node.error().message);
    return node->as<Payload>();
}

// ---------------------------------------------------------------------------
// Node ids and admonition levels

TEST(InjectionNodeIdTest, UsesTheIdOrTheTypeAsWrittenAndThePosition) {
    auto entry = entry_of("code");
    EXPECT_EQ(injection_node_id(entry, 3), "inj-code-3");
    entry.type = "codeblock";
    EXPECT_EQ(injection_node_id(entry, 3), "inj-codeblock-3");
    entry.type = "Note";
    EXPECT_EQ(injection_node_id(entry, 0), "inj-Note-0");
    entry.id = "";
    EXPECT_EQ(injection_node_id(entry, 3), "");
    entry.id = "mine";
    EXPECT_EQ(injection_node_id(entry, 3), "mine");
}

struct LevelCase {
    const char* type;
    const char* level;
};

TEST(DefaultAdmonitionLevelTest, LooksUpTheLowerCasedType) {
    const LevelCase cases[] = {{"tip", "TIP"},         {"important", "IMPORTANT"},
                               {"warning", "WARNING"}, {"example", "EXAMPLE"},
                               {"note", "NOTE"},       {"admonition", "NOTE"},
                               {"Tip", "TIP"},         {"WARNING", "WARNING"},
                               {"figure", "NOTE"},     {"", "NOTE"}};
    for (const auto& [type, level] : cases) EXPECT_EQ(default_admonition_level(type), level) << type;
}

TEST(IsAdmonitionTypeTest, AcceptsTheSixTypesExactly) {
    for (const char* type : {"admonition", "warning", "note", "tip", "important", "example"})
        EXPECT_TRUE(is_admonition_type(type)) << type;
    for (const char* type : {"Note", "NOTE", "paragraph", "info", "", "note "})
        EXPECT_FALSE(is_admonition_type(type)) << type;
}

// ---------------------------------------------------------------------------
// Render hints

struct HintsCase {
    const char* name;
    std::optional<YamlValue> render_hints;
    std::optional<ast::RenderHints> expected;
};
VELLUMO_PRINT_CASE_BY_NAME(HintsCase)

class HintsFromYamlTest : public ::testing::TestWithParam<HintsCase> {};

TEST_P(HintsFromYamlTest, ConvertsOnlyUsableMappings) {
    EXPECT_EQ(hints_from_yaml(GetParam().render_hints), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, HintsFromYamlTest,
    ::testing::Values(
        HintsCase{"absent", std::nullopt, std::nullopt}, HintsCase{"scalar", text("wide"), std::nullopt},
        HintsCase{"sequence", YamlValue(YamlValue::Sequence{text("a")}), std::nullopt},
        HintsCase{"empty_mapping", mapping({}), ast::RenderHints{}},
        HintsCase{"every_kind_of_value",
                  mapping({{text("n"), YamlValue()},
                           {text("b"), YamlValue(true)},
                           {text("u"), number(2)},
                           {text("i"), YamlValue(std::int64_t{-3})},
                           {text("f"), YamlValue(2.5)},
                           {text("s"), text("x")},
                           {text("a"), YamlValue(YamlValue::Sequence{number(1), text("y")})},
                           {text("o"), mapping({{text("k"), YamlValue(false)}})}}),
                  ast::RenderHints{{"n", ast::JsonValue(nullptr)},
                                   {"b", ast::JsonValue(true)},
                                   {"u", ast::JsonValue(std::uint64_t{2})},
                                   {"i", ast::JsonValue(std::int64_t{-3})},
                                   {"f", ast::JsonValue(2.5)},
                                   {"s", ast::JsonValue("x")},
                                   {"a", ast::JsonValue(ast::JsonValue::Array{ast::JsonValue(std::uint64_t{1}),
                                                                              ast::JsonValue("y")})},
                                   {"o", ast::JsonValue(ast::JsonValue::Object{{"k", ast::JsonValue(false)}})}}},
        HintsCase{"scalar_keys_become_text",
                  mapping({{YamlValue(true), number(1)},
                           {number(3), number(2)},
                           {YamlValue(std::int64_t{-1}), number(3)},
                           {YamlValue(1.5), number(4)}}),
                  ast::RenderHints{{"true", ast::JsonValue(std::uint64_t{1})},
                                   {"3", ast::JsonValue(std::uint64_t{2})},
                                   {"-1", ast::JsonValue(std::uint64_t{3})},
                                   {"1.5", ast::JsonValue(std::uint64_t{4})}}},
        HintsCase{"repeated_key_last_wins", mapping({{text("k"), number(1)}, {text("k"), number(2)}}),
                  ast::RenderHints{{"k", ast::JsonValue(std::uint64_t{2})}}},
        HintsCase{"null_key", mapping({{text("ok"), number(1)}, {YamlValue(), number(2)}}), std::nullopt},
        HintsCase{"sequence_key", mapping({{YamlValue(YamlValue::Sequence{}), number(2)}}), std::nullopt},
        HintsCase{"mapping_key_deep_inside", mapping({{text("outer"), mapping({{mapping({}), number(1)}})}}),
                  std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HintsFromYamlTest, ValuesNestedBeyondTheLimitAreUnusable) {
    YamlValue deep = number(1);
    for (int i = 0; i < 300; ++i) deep = YamlValue(YamlValue::Sequence{std::move(deep)});
    EXPECT_EQ(hints_from_yaml(mapping({{text("deep"), deep}})), std::nullopt);
}

TEST(BuildRenderHintsTest, AddedValueReplacesTheMappingsAndEmptyGivesNone) {
    const auto hints = mapping({{text("alignment"), text("left")}, {text("zoom"), number(2)}});
    EXPECT_EQ(build_render_hints(hints, "alignment", "center"),
              (ast::RenderHints{{"alignment", ast::JsonValue("center")}, {"zoom", ast::JsonValue(std::uint64_t{2})}}));
    EXPECT_EQ(build_render_hints(hints, "alignment", std::nullopt),
              (ast::RenderHints{{"alignment", ast::JsonValue("left")}, {"zoom", ast::JsonValue(std::uint64_t{2})}}));
    EXPECT_EQ(build_render_hints(std::nullopt, "title", "T"), (ast::RenderHints{{"title", ast::JsonValue("T")}}));
    EXPECT_EQ(build_render_hints(mapping({}), "title", std::nullopt), std::nullopt);
    EXPECT_EQ(build_render_hints(std::nullopt, "title", std::nullopt), std::nullopt);
    EXPECT_EQ(build_render_hints(text("not a mapping"), "title", std::nullopt), std::nullopt);
}

// ---------------------------------------------------------------------------
// CSV

struct CsvCase {
    const char* name;
    std::string csv;
    std::vector<std::string> columns;
    std::string data_source;
};
VELLUMO_PRINT_CASE_BY_NAME(CsvCase)

class TableFromCsvTest : public ::testing::TestWithParam<CsvCase> {};

TEST_P(TableFromCsvTest, SplitsHeaderAndBody) {
    auto table = table_from_csv(GetParam().csv);
    ASSERT_TRUE(table.has_value()) << table.error().message;
    EXPECT_EQ(table->columns, GetParam().columns);
    EXPECT_EQ(table->data_source, GetParam().data_source);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TableFromCsvTest,
    ::testing::Values(CsvCase{"header_not_in_body_cells_trimmed",
                              "Capability,Example\nAdmonition, after_paragraph\nFigure,after_paragraph",
                              {"Capability", "Example"},
                              "Admonition,after_paragraph\nFigure,after_paragraph"},
                      CsvCase{"trailing_comma_gives_empty_column", "Name, Value ,", {"Name", "Value", ""}, ""},
                      CsvCase{"leading_blank_lines_and_blank_lines_between",
                              "\n  \n\tA,B\n\n1,2\n \n3,4\n\n",
                              {"A", "B"},
                              "1,2\n3,4"},
                      CsvCase{"carriage_returns_belong_to_line_ends", "A,B\r\n1,2\r\n", {"A", "B"}, "1,2"},
                      CsvCase{"unicode_white_space_trimmed", "\u00a0A\u3000,B\n\u20031 , 2", {"A", "B"}, "1,2"},
                      CsvCase{"no_quoting_rules", "\"A,B\"\n\"1,2\"", {"\"A", "B\""}, "\"1,2\""},
                      CsvCase{"empty_cells_kept", ",\n,,", {"", ""}, ",,"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TableFromCsvTest, TextWithoutANonBlankLineIsEmpty) {
    for (const char* csv : {"", "\n", "  \r\n\t\n", "\u3000"}) {
        auto table = table_from_csv(csv);
        ASSERT_FALSE(table.has_value()) << csv;
        EXPECT_EQ(table.error(), Error(ErrorKind::sidecar, "CSV is empty"));
    }
}

TEST(TableRowsTextTest, JoinsCellsAndRowsWithoutTrimmingOrAFinalLineFeed) {
    EXPECT_EQ(table_rows_text({{"1", "2"}, {"3", "4"}}), "1,2\n3,4");
    EXPECT_EQ(table_rows_text({{" a ", "b,c"}}), " a ,b,c");
    EXPECT_EQ(table_rows_text({}), "");
    EXPECT_EQ(table_rows_text({{}, {"x"}}), "\nx");
}

// ---------------------------------------------------------------------------
// Builders

TEST(BuildParagraphTest, CopiesTextOrFails) {
    auto entry = entry_of("paragraph");
    EXPECT_EQ(build_paragraph(entry, 0), fail(ErrorKind::sidecar, "paragraph injection requires text"));
    entry.text = "";
    EXPECT_EQ(payload<ast::Paragraph>(build_paragraph(entry, 4)), (ast::Paragraph{"", "inj-paragraph-4"}));
    entry.text = "  Body  ";
    EXPECT_EQ(payload<ast::Paragraph>(build_paragraph(entry, 4)).text, "  Body  ");
}

TEST(BuildFigureTest, CopiesFieldsAndMergesAlignmentIntoHints) {
    auto entry = entry_of("figure");
    EXPECT_EQ(build_figure(entry, 2), fail(ErrorKind::sidecar, "figure injection requires src"));
    entry.src = "img/a.png";
    entry.alt = "Alt";
    entry.caption = "Cap";
    entry.width = "56%";
    entry.alignment = "center";
    entry.render_hints = mapping({{text("alignment"), text("left")}, {text("zoom"), number(2)}});
    entry.language = "ignored";
    const auto& figure = payload<ast::FigureNode>(build_figure(entry, 1));
    EXPECT_EQ(figure, (ast::FigureNode{
                          .src = "img/a.png",
                          .alt = "Alt",
                          .caption = "Cap",
                          .width = "56%",
                          .render_hints = ast::RenderHints{{"alignment", ast::JsonValue("center")},
                                                           {"zoom", ast::JsonValue(std::uint64_t{2})}},
                          .node_id = "inj-figure-1",
                      }));
}

TEST(BuildFigureTest, HasNoHintsWithoutThemOrWithAnEmptyMapping) {
    auto entry = entry_of("figure");
    entry.src = "a.png";
    EXPECT_EQ(payload<ast::FigureNode>(build_figure(entry, 0)).render_hints, std::nullopt);
    entry.render_hints = mapping({});
    EXPECT_EQ(payload<ast::FigureNode>(build_figure(entry, 0)).render_hints, std::nullopt);
    entry.render_hints = YamlValue(YamlValue::Sequence{text("a")});
    EXPECT_EQ(payload<ast::FigureNode>(build_figure(entry, 0)).render_hints, std::nullopt);
}

TEST(BuildCodeBlockTest, TakesContentBeforeCode) {
    auto entry = entry_of("code_block");
    EXPECT_EQ(build_code_block(entry, 0), fail(ErrorKind::sidecar, "code_block injection requires content or code"));
    entry.code = "from code";
    EXPECT_EQ(payload<ast::CodeBlockNode>(build_code_block(entry, 0)).content, "from code");
    entry.content = "";
    EXPECT_EQ(payload<ast::CodeBlockNode>(build_code_block(entry, 0)).content, "");
    entry.content = "a: 1\n";
    entry.language = "yaml";
    entry.caption = "Cap";
    EXPECT_EQ(payload<ast::CodeBlockNode>(build_code_block(entry, 5)), (ast::CodeBlockNode{
                                                                           .language = "yaml",
                                                                           .content = "a: 1\n",
                                                                           .caption = "Cap",
                                                                           .render_hints = std::nullopt,
                                                                           .node_id = "inj-code_block-5",
                                                                       }));
}

TEST(BuildCodeBlockTest, KeepsAnEmptyHintsMapping) {
    auto entry = entry_of("code");
    entry.code = "x";
    entry.render_hints = mapping({});
    EXPECT_EQ(payload<ast::CodeBlockNode>(build_code_block(entry, 0)).render_hints, ast::RenderHints{});
}

struct TableCase {
    const char* name;
    InjectionSpec entry;
    std::string data_source;
    std::optional<std::vector<std::string>> columns;
};
VELLUMO_PRINT_CASE_BY_NAME(TableCase)

class BuildTableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(BuildTableTest, UsesTheFirstSourcePresent) {
    const auto& table = payload<ast::TableNode>(build_table(GetParam().entry, 0));
    EXPECT_EQ(table.data_source, GetParam().data_source);
    EXPECT_EQ(table.columns, GetParam().columns);
}

InjectionSpec table_entry(std::optional<std::string> data_source, std::optional<std::string> csv,
                          std::optional<std::vector<std::string>> headers,
                          std::optional<std::vector<std::vector<std::string>>> rows,
                          std::optional<std::vector<std::string>> columns) {
    auto entry = entry_of("table");
    entry.data_source = std::move(data_source);
    entry.csv = std::move(csv);
    entry.headers = std::move(headers);
    entry.rows = std::move(rows);
    entry.columns = std::move(columns);
    return entry;
}

using Texts = std::vector<std::string>;
using Rows = std::vector<Texts>;

INSTANTIATE_TEST_SUITE_P(
    Sources, BuildTableTest,
    ::testing::Values(
        TableCase{"data_source_wins", table_entry("raw", "X,Y\n1,2", Texts{"H"}, Rows{{"r"}}, Texts{"C"}), "raw",
                  Texts{"C"}},
        TableCase{"data_source_without_columns",
                  table_entry("a,b", std::nullopt, std::nullopt, std::nullopt, std::nullopt), "a,b", std::nullopt},
        TableCase{"csv_ignores_columns", table_entry(std::nullopt, "X,Y\n1,2", Texts{"H"}, Rows{{"r"}}, Texts{"C"}),
                  "1,2", Texts{"X", "Y"}},
        TableCase{"headers_and_rows",
                  table_entry(std::nullopt, std::nullopt, Texts{"A", "B"}, Rows{{"1", "2"}, {"3", "4"}}, Texts{"C"}),
                  "1,2\n3,4", Texts{"A", "B"}},
        TableCase{"headers_and_no_rows", table_entry(std::nullopt, std::nullopt, Texts{"A"}, Rows{}, std::nullopt), "",
                  Texts{"A"}},
        TableCase{"cells_neither_trimmed_nor_quoted",
                  table_entry(std::nullopt, std::nullopt, Texts{" A "}, Rows{{" 1 ", "x,y"}}, std::nullopt), " 1 ,x,y",
                  Texts{" A "}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BuildTableTest, FailsWithoutACompleteSource) {
    const Error missing(ErrorKind::sidecar, "table injection requires data_source, csv, or headers+rows");
    EXPECT_EQ(build_table(table_entry(std::nullopt, std::nullopt, std::nullopt, std::nullopt, Texts{"C"}), 0),
              fail(missing));
    EXPECT_EQ(build_table(table_entry(std::nullopt, std::nullopt, Texts{"A"}, std::nullopt, std::nullopt), 0),
              fail(missing));
    EXPECT_EQ(build_table(table_entry(std::nullopt, std::nullopt, std::nullopt, Rows{{"1"}}, std::nullopt), 0),
              fail(missing));
    EXPECT_EQ(build_table(table_entry(std::nullopt, " \n", std::nullopt, std::nullopt, std::nullopt), 0),
              fail(ErrorKind::sidecar, "CSV is empty"));
}

TEST(BuildTableTest, CopiesCaptionHintsAndId) {
    auto entry = table_entry("d", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    entry.caption = "Cap";
    entry.id = "t1";
    entry.render_hints = mapping({});
    EXPECT_EQ(payload<ast::TableNode>(build_table(entry, 7)), (ast::TableNode{
                                                                  .data_source = "d",
                                                                  .caption = "Cap",
                                                                  .columns = std::nullopt,
                                                                  .render_hints = ast::RenderHints{},
                                                                  .node_id = "t1",
                                                              }));
}

TEST(BuildAdmonitionTest, DefaultLevelNoChildrenAndNoHints) {
    const auto& admonition = payload<ast::AdmonitionNode>(build_admonition(entry_of("tip"), 2));
    EXPECT_EQ(admonition, (ast::AdmonitionNode{.level = "TIP",
                                               .children = {},
                                               .render_hints = std::nullopt,
                                               .node_id = "inj-tip-2"}));
}

TEST(BuildAdmonitionTest, LevelAsWrittenTextAsParagraphAndTitleAsHint) {
    auto entry = entry_of("tip");
    entry.level = "info";
    entry.text = "Body";
    entry.title = "Heads up";
    entry.render_hints = mapping({{text("title"), text("old")}, {text("icon"), text("bulb")}});
    const auto& admonition = payload<ast::AdmonitionNode>(build_admonition(entry, 2));
    EXPECT_EQ(admonition.level, "info");
    ASSERT_EQ(admonition.children.size(), 1u);
    EXPECT_EQ(admonition.children[0].as<ast::Paragraph>(), (ast::Paragraph{"Body", "inj-2-p0"}));
    EXPECT_EQ(admonition.render_hints,
              (ast::RenderHints{{"icon", ast::JsonValue("bulb")}, {"title", ast::JsonValue("Heads up")}}));
}

TEST(BuildAdmonitionTest, EmptyHintsMappingGivesNoHints) {
    auto entry = entry_of("note");
    entry.render_hints = mapping({});
    EXPECT_EQ(payload<ast::AdmonitionNode>(build_admonition(entry, 0)).render_hints, std::nullopt);
}

}  // namespace
}  // namespace vellumo::inject
