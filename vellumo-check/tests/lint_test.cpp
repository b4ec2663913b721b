// Each lint on a small document: the case that shows it, and the neighbours
// that must stay silent.

#include <gtest/gtest.h>

#include <algorithm>

#include "vellumo/check.hpp"
#include "vellumo/parser.hpp"
#include "vellumo/test_support/texts.hpp"

namespace vellumo::check {
namespace {

using test_support::with_front_matter;

// Runs each lint function on a small document built here. The running-text lints get a parsed
// source, the table lint gets a hand-built tree, the render-input lints get a tree with render
// settings and a SIDECAR, and the sample-entry lint gets two SIDECAR texts. Each LintInputs is
// filled only with the fields its case sets up. ParsedSource keeps the SharedText beside the tree
// parsed from it, so the source view passed to the lints and the base tree come from one place.
struct ParsedSource {
    ast::SharedText text;
    ast::Document tree;
};

ParsedSource parsed(std::string_view body) {
    ast::SharedText text(with_front_matter(body));
    auto tree = parser::parse_document(text);
    if (!tree) throw std::runtime_error(tree.error().message);
    return {text, std::move(*tree)};
}

// Codes are kept in report order, so the comparisons below check order as well as membership.
std::vector<std::string> codes(const std::vector<Diagnostic>& diagnostics) {
    std::vector<std::string> out;
    for (const Diagnostic& d : diagnostics) out.push_back(d.code);
    return out;
}

struct TextCase {
    const char* name;
    const char* body;  // below "1. Start" and a blank line, on line 8
    std::vector<std::string> codes;
};

class RunningTextLints : public testing::TestWithParam<TextCase> {};

// render_inputs is left unset here, and these cases expect the hazards to be reported; the test
// further down sets render settings that silence them.
TEST_P(RunningTextLints, FireExactlyWhereTheyShould) {
    const ParsedSource source = parsed(std::string("1. Start\n\n") + GetParam().body);
    LintInputs inputs;
    inputs.source_file = "input.vlm";
    inputs.source = source.text.view();
    inputs.base = &source.tree;
    EXPECT_EQ(codes(lint_paragraphs(inputs)), GetParam().codes);
}

// bold-first-line fires for a wrapped sentence and for numbered lines inside a paragraph, but not
// for a short first line or one that ends a sentence. link-not-a-domain fires for file names like
// sources.list, including in a list item, but not for example.org or a name inside a scheme link.
// A mail address gives mail-domain-only instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunningTextLints,
    testing::Values(
        TextCase{"WrappedSentence", "This sentence was wrapped\nby the editor at its margin.\n", {"bold-first-line"}},
        TextCase{"NumberedLines", "Do this:\n1. Open the file\n2. Save it\n", {"bold-first-line"}},
        TextCase{"HeadingAndText", "Heading\nThe text under it.\n", {}},
        TextCase{"FirstLineEndsASentence", "One sentence.\nand another line.\n", {}},
        TextCase{"OneLine", "A single line with sources.list inside.\n", {"link-not-a-domain"}},
        TextCase{"RealDomain", "See example.org for more.\n", {}},
        TextCase{"SchemeLink", "See https://sources.list/x for more.\n", {}},
        TextCase{"MailAddress", "Write to user@lists.example.org today.\n", {"mail-domain-only"}},
        TextCase{"ListItem", "- the file dpkg.cfg\n", {"link-not-a-domain"}}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

TEST(RunningTextLints, PlaceTheirFindingAtTheLineAndCharacterColumn) {
    const ParsedSource source = parsed("1. Start\n\nÄ word sources.list\n");
    LintInputs inputs{.source_file = "input.vlm", .source = source.text.view(), .base = &source.tree};
    const std::vector<Diagnostic> found = lint_paragraphs(inputs);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].start, (Position{8, 8}));  // the front matter takes lines 1 to 5
    EXPECT_NE(found[0].hint.find("sources.\u2060list"), std::string::npos);
}

// The text holds both hazards, a wrapped first line and the file-name-like a.out, so joined
// paragraphs and DomainLinks::known must each silence one of them.
TEST(RunningTextLints, AreSilentWhenTheRenderSettingsTurnTheHazardOff) {
    const ParsedSource source = parsed("1. Start\n\nWrapped here\nand there, see a.out.\n");
    render::RenderInputs settings;
    settings.config.paragraphs.joined = true;
    settings.config.links.domains = render::DomainLinks::known;
    LintInputs inputs{.source_file = "input.vlm",
                      .source = source.text.view(),
                      .base = &source.tree,
                      .render_inputs = &settings};
    EXPECT_EQ(codes(lint_paragraphs(inputs)), std::vector<std::string>{});
}

// The table has no source text behind it, so the tests pass this tree as final_tree. node_id is
// the name the messages quote, and data_source is the raw CSV.
ast::Document with_table(std::optional<std::vector<std::string>> columns, std::string csv) {
    ast::TableNode table;
    table.node_id = "inj-table-0";
    table.columns = std::move(columns);
    table.data_source = std::move(csv);
    ast::SectionNode section;
    section.children.emplace_back(std::move(table));
    ast::Document document;
    document.children.emplace_back(std::move(section));
    return document;
}

struct TableCase {
    const char* name;
    std::optional<std::vector<std::string>> columns;
    const char* csv;
    std::vector<std::string> messages;
};

class TableLint : public testing::TestWithParam<TableCase> {};

// Messages are compared rather than codes, because the counts of dropped, added and split cells
// are only in the message text.
TEST_P(TableLint, NamesDroppedPaddedAndSplitCells) {
    const ast::Document document = with_table(GetParam().columns, GetParam().csv);
    LintInputs inputs{.source_file = "input.vlm", .final_tree = &document};
    std::vector<std::string> messages;
    for (const Diagnostic& d : lint_tables(inputs)) messages.push_back(d.message);
    EXPECT_EQ(messages, GetParam().messages);
}

// ExtraCell has 3 cells under 2 headings, so 1 cell is dropped. MissingCells has 1 cell under 3,
// so 2 are added. In QuotedComma the quoted "a, b" is split at its comma, giving 4 cells under 3
// headings: the split is reported first, then the overflow. In NoHeadings the widest row, 2 cells,
// sets the width, so row 2 gets 1 empty cell.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableLint,
    testing::Values(
        TableCase{"Matching", std::vector<std::string>{"A", "B"}, "1,2\n3,4\n", {}},
        TableCase{"ExtraCell",
                  std::vector<std::string>{"A", "B"},
                  "1,2,3\n",
                  {"row 1 of table \"inj-table-0\" has 3 cells under 2 column headings: 1 cell is dropped"}},
        TableCase{"MissingCells",
                  std::vector<std::string>{"A", "B", "C"},
                  "1\n",
                  {"row 1 of table \"inj-table-0\" has 1 cell under 3 column headings: 2 cells are added empty"}},
        TableCase{"QuotedComma",
                  std::vector<std::string>{"A", "B", "C"},
                  "\"a, b\",c,d\n",
                  {"the quoted cell \"a, b\" in row 1 of table \"inj-table-0\" is split at its comma",
                   "row 1 of table \"inj-table-0\" has 4 cells under 3 column headings: 1 cell is dropped"}},
        TableCase{"NoHeadings",
                  std::nullopt,
                  "1,2\n3\n",
                  {"row 2 of table \"inj-table-0\" has 1 cell where the widest row has 2 cells: 1 cell is added "
                   "empty"}}),
    [](const testing::TestParamInfo<TableCase>& info) { return info.param.name; });

// The style blocks define the note class and ".vlm-admonition-cautionary", which is not the
// caution class, so only the caution admonition should give level-unstyled.
TEST(RenderInputLints, NameConfiguredFilesThatFallBackAndLevelsNoSheetStyles) {
    ast::AdmonitionNode admonition;
    admonition.level = "caution";
    ast::AdmonitionNode styled;
    styled.level = "note";
    ast::SectionNode section;
    section.children.emplace_back(std::move(admonition));
    section.children.emplace_back(std::move(styled));
    ast::Document document;
    document.children.emplace_back(std::move(section));

    render::RenderInputs render_inputs;
    render_inputs.styles.blocks = ".vlm-admonition-note { color: blue; }\n.vlm-admonition-cautionary {}\n";
    using render::InputRole;
    // Of the two images, only here.svg sets the fifth field, and only one asset-missing is
    // expected. Two templates are listed and only one template-missing is expected.
    render_inputs.files = {{InputRole::template_file, "SIDECAR/templates/base.html", "/p/SIDECAR/templates/base.html"},
                           {InputRole::template_file, "SIDECAR/templates/mine.html", "/p/SIDECAR/templates/mine.html"},
                           {InputRole::style_sheet, "SIDECAR/css/extra.css", "/p/SIDECAR/css/extra.css"},
                           {InputRole::image, "SIDECAR/assets/logo.svg", "/p/SIDECAR/assets/logo.svg"},
                           {InputRole::image, "SIDECAR/assets/here.svg", "/p/SIDECAR/assets/here.svg", true}};
    const std::string sidecar = "render:\n  templates:\n    base: \"SIDECAR/templates/mine.html\"\n";
    LintInputs inputs{.source_file = "input.vlm",
                      .final_tree = &document,
                      .sidecar_file = std::filesystem::path("SIDECAR/sidecar.yaml"),
                      .sidecar_text = sidecar,
                      .render_inputs = &render_inputs};
    const std::vector<Diagnostic> found = lint_render_inputs(inputs);
    EXPECT_EQ(codes(found),
              (std::vector<std::string>{"template-missing", "style-missing", "asset-missing", "level-unstyled"}));
    // In `    base: "SIDECAR/...` the opening quote is column 11, so column 12 is the first
    // character inside it.
    EXPECT_EQ(found[0].start, (Position{3, 12}));  // the value of `base:`
}

TEST(SampleEntryLint, FindsTheSamplesEntriesInAnotherDocumentOnly) {
    const std::string sample = "injections:\n  - type: note\n    text: Sample.\n    target: {section: \"1\"}\n";
    // The sample's entries are appended after the SIDECAR's own entry, so the sample entry is
    // entry #1 counting from zero.
    const std::string ours = "injections:\n  - type: note\n    text: Mine.\n    target: {section: \"1\"}\n" +
                             sample.substr(std::string("injections:\n").size());
    LintInputs inputs{.source_file = "input.vlm",
                      .sidecar_file = std::filesystem::path("sidecar.yaml"),
                      .sidecar_text = ours,
                      .sample_sidecar_text = sample};
    const std::vector<Diagnostic> found = lint_sample_entries(inputs);
    ASSERT_EQ(codes(found), std::vector<std::string>{"sample-entry"});
    EXPECT_NE(found[0].message.find("entry #1"), std::string::npos);
    // Marked as the sample's own source, the same text must report nothing.
    inputs.is_sample_source = true;
    EXPECT_TRUE(lint_sample_entries(inputs).empty());
}

}  // namespace
}  // namespace vellumo::check
