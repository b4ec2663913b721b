#include "vellumo/inject.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "base_document.hpp"
#include "test_printers.hpp"
#include "vellumo/test_support/trees.hpp"

namespace vellumo::inject {
namespace {

using namespace vellumo::test_support;

struct Run {
    Result<ast::Document> result;
    std::string warnings;
};

Run run(const std::string& sidecar, bool strict = true) {
    std::ostringstream warnings;
    auto result = inject_sidecar(base_document(), sidecar, strict, warnings);
    return {std::move(result), warnings.str()};
}

const ast::AdmonitionNode& admonition_at(const ast::SectionNode& section, std::size_t index) {
    return section.children.at(index).as<ast::AdmonitionNode>();
}

// ---------------------------------------------------------------------------
// Whole runs that succeed

TEST(InjectSidecarTest, SidecarWithoutEntriesGivesAnEqualCopy) {
    const auto base = base_document();
    std::ostringstream warnings;
    auto final_doc = inject_sidecar(base, "render:\n  theme: dark\nmetadata:\n  a: b\n", true, warnings);
    ASSERT_TRUE(final_doc.has_value());
    EXPECT_EQ(*final_doc, base);
    EXPECT_EQ(warnings.str(), "");
}

TEST(InjectSidecarTest, LeavesTheBaseUntouched) {
    const auto base = base_document();
    const auto before = base;
    std::ostringstream warnings;
    auto final_doc =
        inject_sidecar(base, "injections: [{type: paragraph, text: x, target: {section: '1'}}]", true, warnings);
    ASSERT_TRUE(final_doc.has_value());
    EXPECT_EQ(base, before);
    EXPECT_NE(*final_doc, base);
    EXPECT_EQ(final_doc->title, base.title);
    EXPECT_EQ(final_doc->cover, base.cover);
}

TEST(InjectSidecarTest, ReclassifiesFirstWhateverTheKeyOrder) {
    auto run_result = run(R"(injections:
  - {type: paragraph, text: New, target: {section: "1", after_block: 0}}
reclassify:
  - {type: note, target: {section: "1", start_block: 0, end_block: 1}}
)");
    ASSERT_TRUE(run_result.result.has_value()) << run_result.result.error().message;
    const auto& section = section_at(*run_result.result, 0);
    EXPECT_EQ(ids(section.children), (std::vector<std::string>{"inj-note-0", "inj-paragraph-0", "l"}));
    EXPECT_EQ(ids(admonition_at(section, 0).children), (std::vector<std::string>{"a", "b"}));
}

TEST(InjectSidecarTest, LaterEntriesCountWhatEarlierOnesLeft) {
    auto run_result = run(R"(reclassify:
  - {type: tip, target: {section: "3", start_block: 0, end_block: 1}}
injections:
  - {type: paragraph, text: One, target: {section: "3", after_paragraph: 0}}
  - {type: paragraph, text: Two, target: {section: "3", after_paragraph: 0}}
)");
    ASSERT_TRUE(run_result.result.has_value()) << run_result.result.error().message;
    EXPECT_EQ(ids(section_at(*run_result.result, 2).children),
              (std::vector<std::string>{"inj-tip-0", "r", "inj-paragraph-1", "inj-paragraph-0", "s"}));
}

TEST(InjectSidecarTest, SecondRangeCountsTheFirstAdmonitionAsOneBlock) {
    auto run_result = run(R"(reclassify:
  - {type: note, target: {section: "3", start_block: 0, end_block: 1}}
  - {type: warning, target: {section: "3", from_node: 0, to_node: 1}}
)");
    ASSERT_TRUE(run_result.result.has_value());
    const auto& section = section_at(*run_result.result, 2);
    EXPECT_EQ(ids(section.children), (std::vector<std::string>{"inj-warning-1", "s"}));
    EXPECT_EQ(ids(admonition_at(section, 0).children), (std::vector<std::string>{"inj-note-0", "r"}));
    EXPECT_EQ(admonition_at(section, 0).level, "WARNING");
}

TEST(InjectSidecarTest, RangeOfOneBlockWrapsExactlyThatBlock) {
    auto run_result = run("reclassify: [{type: example, target: {section: '3', from_block: 2, to_block: 2}}]");
    ASSERT_TRUE(run_result.result.has_value());
    const auto& section = section_at(*run_result.result, 2);
    EXPECT_EQ(ids(section.children), (std::vector<std::string>{"p", "q", "inj-example-0", "s"}));
    EXPECT_EQ(ids(admonition_at(section, 2).children), std::vector<std::string>{"r"});
}

TEST(InjectSidecarTest, WrappedAdmonitionTakesLevelTitleAndIdButNotTextOrPlacement) {
    auto run_result = run(R"(reclassify:
  - id: box
    type: important
    level: info
    title: Read me
    text: ignored
    render_hints: {icon: star}
    target: {section: "3", prepend: true, after_block: 3, start_block: 1, end_block: 2}
)");
    ASSERT_TRUE(run_result.result.has_value());
    const auto& section = section_at(*run_result.result, 2);
    EXPECT_EQ(ids(section.children), (std::vector<std::string>{"p", "box", "s"}));
    const auto& wrapped = admonition_at(section, 1);
    EXPECT_EQ(wrapped.level, "info");
    EXPECT_EQ(ids(wrapped.children), (std::vector<std::string>{"q", "r"}));
    EXPECT_EQ(wrapped.render_hints,
              (ast::RenderHints{{"icon", ast::JsonValue("star")}, {"title", ast::JsonValue("Read me")}}));
}

TEST(InjectSidecarTest, AdmonitionInjectionWithARangeWrapsLikeReclassify) {
    auto run_result = run(R"(injections:
  - {type: paragraph, text: x, target: {section: "1"}}
  - {type: note, text: ignored, target: {section: "3", start_block: 0, end_block: 1}}
)");
    ASSERT_TRUE(run_result.result.has_value());
    const auto& section = section_at(*run_result.result, 2);
    EXPECT_EQ(ids(section.children), (std::vector<std::string>{"inj-note-1", "r", "s"}));
    EXPECT_EQ(ids(admonition_at(section, 0).children), (std::vector<std::string>{"p", "q"}));
}

TEST(InjectSidecarTest, ReclassifyAndInjectionAtTheSamePositionShareTheGeneratedId) {
    auto run_result = run(R"(reclassify:
  - {type: admonition, target: {section: "3", start_block: 0, end_block: 0}}
injections:
  - {type: admonition, text: Hi, target: {section: "1"}}
)");
    ASSERT_TRUE(run_result.result.has_value());
    EXPECT_EQ(node_id(section_at(*run_result.result, 2).children[0]), "inj-admonition-0");
    const auto& injected = admonition_at(section_at(*run_result.result, 0), 3);
    EXPECT_EQ(injected.node_id, "inj-admonition-0");
    EXPECT_EQ(injected.level, "NOTE");
    EXPECT_EQ(ids(injected.children), std::vector<std::string>{"inj-0-p0"});
}

TEST(InjectSidecarTest, NewAdmonitionHonoursAfterBlockBeforePrepend) {
    auto run_result = run(R"(injections:
  - {type: tip, target: {section: "3", prepend: true, after_block: 1}}
  - {type: figure, src: a.png, target: {section: "3", prepend: true, after_block: 1}}
)");
    ASSERT_TRUE(run_result.result.has_value());
    EXPECT_EQ(ids(section_at(*run_result.result, 2).children),
              (std::vector<std::string>{"inj-figure-1", "p", "q", "inj-tip-0", "r", "s"}));
}

TEST(InjectSidecarTest, EveryBlockTypeIsBuiltAndPlaced) {
    auto run_result = run(R"(injections:
  - {type: paragraph, text: P, target: {section: "2"}}
  - {type: figure, src: f.png, target: {section: "2"}}
  - {type: code_block, content: c, target: {section: "2"}}
  - {type: codeblock, code: c, target: {section: "2"}}
  - {type: code, code: c, target: {section: "2"}}
  - {type: table, csv: "A\n1", target: {section: "2"}}
  - {type: warning, target: {section: "2"}}
)");
    ASSERT_TRUE(run_result.result.has_value()) << run_result.result.error().causes.at(0);
    const auto& children = section_at(*run_result.result, 1).children;
    ASSERT_EQ(children.size(), 7u);
    EXPECT_TRUE(children[0].is<ast::Paragraph>());
    EXPECT_TRUE(children[1].is<ast::FigureNode>());
    EXPECT_TRUE(children[2].is<ast::CodeBlockNode>());
    EXPECT_TRUE(children[3].is<ast::CodeBlockNode>());
    EXPECT_TRUE(children[4].is<ast::CodeBlockNode>());
    EXPECT_TRUE(children[5].is<ast::TableNode>());
    EXPECT_TRUE(children[6].is<ast::AdmonitionNode>());
    EXPECT_EQ(ids(children),
              (std::vector<std::string>{"inj-paragraph-0", "inj-figure-1", "inj-code_block-2", "inj-codeblock-3",
                                        "inj-code-4", "inj-table-5", "inj-warning-6"}));
}

TEST(InjectSidecarTest, NestedSectionsAreFoundInPreOrderAndHiddenOnceWrapped) {
    const auto base = document({section("1", {paragraph("a"), section("1.1", {paragraph("b")})}), section("2")});
    std::ostringstream warnings;
    auto final_doc = inject_sidecar(base, R"(injections:
  - {type: paragraph, text: x, target: {section: "1.1", after_paragraph: 0}}
  - {type: note, target: {section: "1", start_block: 0, end_block: 1}}
  - {type: paragraph, text: y, target: {section: "1.1"}}
)",
                                    false, warnings);
    ASSERT_TRUE(final_doc.has_value());
    EXPECT_EQ(warnings.str(), "WARN: target section not found: 1.1\n");
    const auto& top = section_at(*final_doc, 0);
    ASSERT_EQ(ids(top.children), std::vector<std::string>{"inj-note-1"});
    const auto& wrapped = admonition_at(top, 0);
    ASSERT_EQ(ids(wrapped.children), (std::vector<std::string>{"a", "sec-1.1"}));
    EXPECT_EQ(ids(wrapped.children[1].as<ast::SectionNode>().children),
              (std::vector<std::string>{"b", "inj-paragraph-0"}));
}

TEST(InjectSidecarTest, SectionFoundWithTrailingDots) {
    auto run_result = run("injections: [{type: paragraph, text: x, target: {section: '1..'}}]");
    ASSERT_TRUE(run_result.result.has_value());
    EXPECT_EQ(section_at(*run_result.result, 0).children.size(), 4u);
}

// ---------------------------------------------------------------------------
// Problems: strict errors (as chains) and lenient warnings.

struct ProblemCase {
    const char* name;
    std::string sidecar;
    Error strict_error;
    // Lenient mode: the warning lines, or the same error when lenient mode
    // cannot recover either.
    std::string lenient_warnings;
    bool fails_in_lenient_mode = false;
};
VELLUMO_PRINT_CASE_BY_NAME(ProblemCase)

class ProblemTest : public ::testing::TestWithParam<ProblemCase> {};

// Every problem of the table is the SIDECAR's.
Error sidecar_error(Error error) { return std::move(error).with_kind(ErrorKind::sidecar); }

TEST_P(ProblemTest, StrictModeFailsWithTheChain) {
    auto run_result = run(GetParam().sidecar, true);
    ASSERT_FALSE(run_result.result.has_value());
    EXPECT_EQ(run_result.result.error(), sidecar_error(GetParam().strict_error));
    EXPECT_EQ(run_result.warnings, "");
}

TEST_P(ProblemTest, LenientModeWarnsAndGoesOnOrFailsAlike) {
    auto run_result = run(GetParam().sidecar, false);
    if (GetParam().fails_in_lenient_mode) {
        ASSERT_FALSE(run_result.result.has_value());
        EXPECT_EQ(run_result.result.error(), sidecar_error(GetParam().strict_error));
    } else {
        ASSERT_TRUE(run_result.result.has_value()) << run_result.result.error().message;
    }
    EXPECT_EQ(run_result.warnings, GetParam().lenient_warnings);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ProblemTest,
    ::testing::Values(
        ProblemCase{"read_error_as_is", "injections: [",
                    Error("failed to parse sidecar YAML",
                          {"yaml-cpp: error at line 1, column 1: end of sequence flow not found"}),
                    "", true},
        ProblemCase{"decode_error_as_is", "injections: [{type: note}]",
                    Error("failed to extract injections from sidecar YAML", {"missing field `target`"}), "", true},
        ProblemCase{"injection_target_keys",
                    "injections: [{type: paragraph, text: x, target: {section: '1', colour: red, after_para: 1}}]",
                    Error("failed to validate target keys for injection #0 (paragraph)",
                          {"unsupported target selector key(s): after_para, colour"}),
                    "WARN: unsupported target selector key(s): after_para, colour\n"},
        ProblemCase{"reclassify_target_keys",
                    "reclassify: [{type: note, target: {section: '3', start_block: 0, end_block: 0, x: 1}}]",
                    Error("failed to validate target keys for reclassify #0 (note)",
                          {"unsupported target selector key(s): x"}),
                    "WARN: unsupported target selector key(s): x\n"},
        ProblemCase{"injection_section_missing",
                    "injections:\n  - {type: paragraph, text: x, target: {section: '1'}}\n"
                    "  - {type: paragraph, text: y, target: {section: '9.'}}\n",
                    Error("failed to apply injection #1 (paragraph)", {"target section not found: 9."}),
                    "WARN: target section not found: 9.\n"},
        ProblemCase{"reclassify_section_missing", "reclassify: [{type: note, target: {section: ' 1'}}]",
                    Error("failed to apply reclassify #0 (note)", {"target section not found:  1"}),
                    "WARN: target section not found:  1\n"},
        ProblemCase{"unsupported_reclassify_type",
                    "reclassify: [{type: figure, src: a.png, target: {section: '1', start_block: 0, end_block: 0}}]",
                    Error("failed to apply reclassify #0 (figure)", {"unsupported reclassify type: figure"}),
                    "WARN: unsupported reclassify type: figure\n"},
        ProblemCase{"unsupported_injection_type", "injections: [{type: Note, text: x, target: {section: '1'}}]",
                    Error("failed to apply injection #0 (Note)", {"unsupported injection type: Note"}),
                    "WARN: unsupported injection type: Note\n"},
        ProblemCase{"missing_section_reported_before_type", "injections: [{type: Note, target: {section: '8'}}]",
                    Error("failed to apply injection #0 (Note)", {"target section not found: 8"}),
                    "WARN: target section not found: 8\n"},
        ProblemCase{"reclassify_without_range", "reclassify: [{type: note, target: {section: '1', after_block: 0}}]",
                    Error("failed to apply reclassify #0 (note)",
                          {"reclassify admonition requires start/end block selectors (start_block/end_block, "
                           "from_block/to_block, start_node/end_node, or from_node/to_node)"}),
                    "", true},
        ProblemCase{"reclassify_mixed_pair",
                    "reclassify: [{type: note, target: {section: '1', start_block: 0, to_block: 1}}]",
                    Error("failed to apply reclassify #0 (note)",
                          {"reclassify admonition requires start/end block selectors (start_block/end_block, "
                           "from_block/to_block, start_node/end_node, or from_node/to_node)"}),
                    "", true},
        ProblemCase{"reversed_range",
                    "reclassify: [{type: note, target: {section: '1', start_block: 2, end_block: 1}}]",
                    Error("failed to apply reclassify #0 (note)",
                          {"invalid admonition block range: start_block > end_block"}),
                    "", true},
        ProblemCase{"reversed_range_from_another_pair",
                    "injections: [{type: tip, target: {section: '1', from_node: 1, to_node: 0}}]",
                    Error("failed to apply injection #0 (tip)",
                          {"invalid admonition block range: start_block > end_block"}),
                    "", true},
        ProblemCase{"empty_section_before_reversed_range",
                    "reclassify: [{type: note, target: {section: '2', start_block: 2, end_block: 1}}]",
                    Error("failed to apply reclassify #0 (note)", {"section 2 has no child blocks"}),
                    "WARN: section 2 has no child blocks\n"},
        ProblemCase{"range_past_the_end",
                    "reclassify: [{type: note, target: {section: '1', start_block: 0, end_block: 3}}]",
                    Error("failed to apply reclassify #0 (note)",
                          {"admonition block range [0..=3] exceeds section '1' child count 3"}),
                    "WARN: admonition block range [0..=3] exceeds section '1' child count 3\n"},
        ProblemCase{"counted_block_missing",
                    "injections: [{type: paragraph, text: x, target: {section: '3', after_paragraph: 4}}]",
                    Error("failed to apply injection #0 (paragraph)", {"target paragraph #4 not found in section 3"}),
                    "WARN: target paragraph #4 not found in section 3; appending\n"},
        ProblemCase{"after_block_out_of_range",
                    "injections: [{type: code, code: x, target: {section: '1', after_block: 3}}]",
                    Error("failed to apply injection #0 (code)",
                          {"after_block=3 is out of range for section '1' with 3 child blocks"}),
                    "WARN: after_block=3 is out of range for section '1' with 3 child blocks; appending\n"},
        ProblemCase{"figure_without_src", "injections: [{type: figure, target: {section: '1'}}]",
                    Error("failed to apply injection #0 (figure)", {"figure injection requires src"}), "", true},
        ProblemCase{"figure_without_src_in_missing_section", "injections: [{type: figure, target: {section: '7'}}]",
                    Error("failed to apply injection #0 (figure)", {"target section not found: 7"}),
                    "WARN: target section not found: 7\n"},
        ProblemCase{"paragraph_without_text", "injections: [{type: paragraph, target: {section: '1'}}]",
                    Error("failed to apply injection #0 (paragraph)", {"paragraph injection requires text"}), "", true},
        ProblemCase{"code_without_content", "injections: [{type: codeblock, target: {section: '1'}}]",
                    Error("failed to apply injection #0 (codeblock)",
                          {"code_block injection requires content or code"}),
                    "", true},
        ProblemCase{"table_with_headers_only", "injections: [{type: table, headers: [A], target: {section: '1'}}]",
                    Error("failed to apply injection #0 (table)",
                          {"table injection requires data_source, csv, or headers+rows"}),
                    "", true},
        ProblemCase{"empty_csv", "injections: [{type: table, csv: '  ', target: {section: '1'}}]",
                    Error("failed to apply injection #0 (table)", {"CSV is empty"}), "", true},
        ProblemCase{"error_after_applied_entries",
                    "injections:\n  - {type: paragraph, text: x, target: {section: '1'}}\n"
                    "  - {type: paragraph, text: y, target: {section: '1', after_list: 5}}\n",
                    Error("failed to apply injection #1 (paragraph)", {"target list #5 not found in section 1"}),
                    "WARN: target list #5 not found in section 1; appending\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InjectSidecarTest, LenientModeDropsTheCopyOnTheFirstError) {
    // The last entry fails in both modes, so even the applied ones are lost.
    auto run_result =
        run("injections:\n  - {type: paragraph, text: x, target: {section: '1'}}\n"
            "  - {type: paragraph, text: y, target: {section: '1', after_list: 5}}\n"
            "  - {type: figure, target: {section: '1'}}\n",
            false);
    ASSERT_FALSE(run_result.result.has_value());
    EXPECT_EQ(run_result.result.error(),
              sidecar_error(Error("failed to apply injection #2 (figure)", {"figure injection requires src"})));
    EXPECT_EQ(run_result.warnings, "WARN: target list #5 not found in section 1; appending\n");
}

TEST(InjectSidecarTest, LenientWarningsComeInEntryOrderAndSkippedEntriesChangeNothing) {
    auto run_result = run(R"(reclassify:
  - {type: figure, target: {section: "1", start_block: 0, end_block: 0}}
  - {type: note, target: {section: "1", start_block: 0, end_block: 5}}
  - {type: note, target: {section: "2", start_block: 0, end_block: 0}}
injections:
  - {type: Note, text: x, target: {section: "1"}}
  - {type: paragraph, text: x, target: {section: "0"}}
  - {type: paragraph, text: kept, target: {section: "1", after_note: 0, colour: red}}
)",
                          false);
    ASSERT_TRUE(run_result.result.has_value());
    EXPECT_EQ(run_result.warnings,
              "WARN: unsupported reclassify type: figure\n"
              "WARN: admonition block range [0..=5] exceeds section '1' child count 3\n"
              "WARN: section 2 has no child blocks\n"
              "WARN: unsupported injection type: Note\n"
              "WARN: target section not found: 0\n"
              "WARN: unsupported target selector key(s): colour\n"
              "WARN: target note admonition #0 not found in section 1; appending\n");
    auto expected = base_document();
    expected.children[0].as<ast::SectionNode>().children.push_back(paragraph("inj-paragraph-2", "kept"));
    EXPECT_EQ(*run_result.result, expected);
}

// ---------------------------------------------------------------------------
// Lenient warnings as values: each names its entry's list, position and key.

struct WarningCase {
    const char* name;
    std::string sidecar;
    std::string list;
    std::size_t entry;
    std::string key;
    std::string message;
};

VELLUMO_PRINT_CASE_BY_NAME(WarningCase)

class WarningValueTest : public ::testing::TestWithParam<WarningCase> {};

TEST_P(WarningValueTest, NamesTheEntryAndKey) {
    const WarningCase& c = GetParam();
    std::vector<Warning> warnings;
    const WarningSink collect = [&warnings](const Warning& warning) { warnings.push_back(warning); };
    ASSERT_TRUE(inject_sidecar(base_document(), c.sidecar, /*strict=*/false, collect).has_value());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].list, c.list);
    EXPECT_EQ(warnings[0].entry, c.entry);
    EXPECT_EQ(warnings[0].key, c.key);
    EXPECT_EQ(warnings[0].message, c.message);
}

const std::string fine_entry = "  - {type: note, text: t, target: {section: '1'}}\n";

INSTANTIATE_TEST_SUITE_P(
    Warnings, WarningValueTest,
    ::testing::Values(
        WarningCase{"missing_section", "injections:\n" + fine_entry + "  - {type: note, target: {section: '9'}}\n",
                    "injections", 1, "section", "target section not found: 9"},
        WarningCase{"unknown_type",
                    "injections:\n" + fine_entry + fine_entry + "  - {type: x, target: {section: '1'}}\n", "injections",
                    2, "type", "unsupported injection type: x"},
        WarningCase{"unknown_selector", "injections:\n  - {type: note, target: {section: '1', colour: red}}\n",
                    "injections", 0, "target", "unsupported target selector key(s): colour"},
        WarningCase{"block_past_the_end", "injections:\n  - {type: note, target: {section: '1', after_block: 7}}\n",
                    "injections", 0, "after_block",
                    "after_block=7 is out of range for section '1' with 3 child blocks; appending"},
        WarningCase{"paragraph_past_the_end",
                    "injections:\n  - {type: paragraph, text: t, target: {section: '3', after_paragraph: 9}}\n",
                    "injections", 0, "after_paragraph", "target paragraph #9 not found in section 3; appending"},
        WarningCase{"range_past_the_end",
                    "reclassify:\n  - {type: note, target: {section: '1', start_block: 0, end_block: 5}}\n",
                    "reclassify", 0, "target", "admonition block range [0..=5] exceeds section '1' child count 3"},
        WarningCase{"range_in_an_empty_section",
                    "injections:\n" + fine_entry +
                        "reclassify:\n  - {type: tip, target: {section: '2', start_block: 0, end_block: 0}}\n",
                    "reclassify", 0, "section", "section 2 has no child blocks"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellumo::inject
