// The editor server's answers about one document, on a small project written
// to a temporary directory and checked as the server checks it.

#include "lsp/features.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lsp/document_uri.hpp"
#include "project_check.hpp"
#include "vellumo/test_support/temp_dir.hpp"
#include "vellumo/test_support/texts.hpp"

namespace vellumo::cli::lsp {
namespace {

using nlohmann::json;
using test_support::TempDir;
using test_support::with_front_matter;

// The body starts on line 6 (0-based 5).
const std::string source_text = with_front_matter(
    "1. Start\n"                                    // 5
    "\n"                                            // 6
    "First paragraph.\n"                            // 7
    "\n"                                            // 8
    "Second paragraph about sources.list files.\n"  // 9
    "\n"                                            // 10
    "1.1 Details\n"                                 // 11
    "\n"                                            // 12
    "Detail paragraph.\n"                           // 13
    "\n"                                            // 14
    "2. End\n"                                      // 15
    "\n"                                            // 16
    "Last paragraph.\n");                           // 17

const std::string sidecar_text =
    "render:\n"                                          // 0
    "  templates:\n"                                     // 1
    "    section: \"SIDECAR/templates/section.html\"\n"  // 2
    "injections:\n"                                      // 3
    "  - id: intro-note\n"                               // 4
    "    type: note\n"                                   // 5
    "    text: Added note.\n"                            // 6
    "    target:\n"                                      // 7
    "      section: \"1\"\n"                             // 8
    "      after_paragraph: 0\n"                         // 9
    "  - id: picture\n"                                  // 10
    "    type: figure\n"                                 // 11
    "    src: SIDECAR/img/pic.png\n"                     // 12
    "    target:\n"                                      // 13
    "      section: \"2\"\n"                             // 14
    "      # the figure closes the document\n"           // 15
    "reclassify:\n"                                      // 16
    "  - type: tip\n"                                    // 17
    "    target:\n"                                      // 18
    "      section: \"2\"\n"                             // 19
    "      start_block: 0\n"                             // 20
    "      end_block: 0\n";                              // 21

// A project checked as the server checks it, with its two documents.
class Fixture {
public:
    explicit Fixture(const std::string& source_body = source_text, bool pin_first = false,
                     const std::string& sidecar_body = sidecar_text)
        : dir_("lsp-features") {
        dir_.write("input.vlm", source_text);
        dir_.write("SIDECAR/sidecar.yaml", sidecar_body);
        dir_.write("SIDECAR/img/pic.png", "\x89PNG\r\n");
        dir_.write("SIDECAR/templates/section.html", "<section>{content}</section>\n");
        dir_.write("SIDECAR/css/blocks.css", "p { margin: 0; }\n");
        inputs_.input_file = dir_ / "input.vlm";
        inputs_.sidecar_file = dir_ / "SIDECAR" / "sidecar.yaml";
        inputs_.root_dir = dir_.path();
        inputs_.sandbox_root = dir_.path();
        if (pin_first) {
            EXPECT_TRUE(check_project(inputs_, true));
        }
        if (source_body != source_text) dir_.write("input.vlm", source_body);
        auto checked = check_project(inputs_, false);
        if (!checked) throw test_support::SupportError(checked.error().message);
        project_ = std::make_unique<CheckedProject>(std::move(*checked));
        source_lines_ = std::make_unique<TextLines>(project_->result.source.view());
        sidecar_lines_ = std::make_unique<TextLines>(project_->result.sidecar_text);
    }

    [[nodiscard]] DocumentContext source() const {
        return {inputs_,       *project_, inputs_.input_file, DocumentRole::source, project_->result.source.view(),
                *source_lines_};
    }
    [[nodiscard]] DocumentContext sidecar() const {
        return {inputs_,        *project_, *inputs_.sidecar_file, DocumentRole::sidecar, project_->result.sidecar_text,
                *sidecar_lines_};
    }
    // The SIDECAR file as an editor holds it while it is typed: `text` with the project as last checked.
    [[nodiscard]] DocumentContext sidecar_typed(std::string_view text, const TextLines& lines) const {
        return {inputs_, *project_, *inputs_.sidecar_file, DocumentRole::sidecar, text, lines};
    }

    [[nodiscard]] const TempDir& dir() const { return dir_; }
    [[nodiscard]] const CheckedProject& project() const { return *project_; }
    [[nodiscard]] std::string source_uri() const { return uri_from_path(inputs_.input_file); }
    [[nodiscard]] std::string sidecar_uri() const { return uri_from_path(*inputs_.sidecar_file); }

private:
    TempDir dir_;
    BuildInputs inputs_;
    std::unique_ptr<CheckedProject> project_;
    std::unique_ptr<TextLines> source_lines_;
    std::unique_ptr<TextLines> sidecar_lines_;
};

json range(std::size_t line, std::size_t start, std::size_t end_line, std::size_t end) {
    return {{"start", {{"line", line}, {"character", start}}}, {"end", {{"line", end_line}, {"character", end}}}};
}

// `text` with the protocol's TextEdits applied.
std::string applied(std::string_view text, const json& edits) {
    const TextLines lines(text);
    std::vector<std::tuple<std::size_t, std::size_t, std::string>> changes;
    for (const json& edit : edits) {
        const auto at = [&](const json& position) {
            return lines.offset_of({position["line"].get<std::size_t>(), position["character"].get<std::size_t>()});
        };
        changes.emplace_back(at(edit["range"]["start"]), at(edit["range"]["end"]), edit["newText"].get<std::string>());
    }
    std::ranges::sort(changes, std::greater<>());
    std::string out(text);
    for (const auto& [start, end, replacement] : changes) out.replace(start, end - start, replacement);
    return out;
}

std::vector<std::string> labels(const json& items) {
    std::vector<std::string> out;
    for (const json& item : items) out.push_back(item["label"].get<std::string>());
    return out;
}

bool has(const std::vector<std::string>& all, const std::string& one) {
    return std::ranges::find(all, one) != all.end();
}

// ---------------------------------------------------------------------------

TEST(LspDocumentSymbols, ASourceGivesItsSectionsNestedFromHeadingToLastLine) {
    const Fixture fixture;
    const json symbols = document_symbols(fixture.source());
    ASSERT_EQ(symbols.size(), 2u) << symbols.dump(2);
    EXPECT_EQ(symbols[0]["name"], "1. Start");
    EXPECT_EQ(symbols[0]["range"], range(5, 0, 13, 17));
    EXPECT_EQ(symbols[0]["selectionRange"], range(5, 0, 5, 8));
    ASSERT_EQ(symbols[0]["children"].size(), 1u);
    EXPECT_EQ(symbols[0]["children"][0]["name"], "1.1 Details");
    EXPECT_EQ(symbols[0]["children"][0]["range"], range(11, 0, 13, 17));
    EXPECT_EQ(symbols[1]["name"], "2. End");
    EXPECT_EQ(symbols[1]["range"], range(15, 0, 17, 15));
    EXPECT_TRUE(symbols[1]["children"].empty());
}

TEST(LspDocumentSymbols, ASidecarGivesItsEntriesWithTheirTargetsInFileOrder) {
    const Fixture fixture;
    const json symbols = document_symbols(fixture.sidecar());
    ASSERT_EQ(symbols.size(), 3u) << symbols.dump(2);
    const struct {
        std::string name;
        std::string detail;
        json range;
    } expected[] = {
        {"note intro-note", "section 1, after_paragraph 0", range(4, 0, 9, 24)},
        // The comment below the last key is not the entry's.
        {"figure picture", "section 2", range(10, 0, 14, 18)},
        {"tip", "reclassify: section 2, start_block 0, end_block 0", range(17, 0, 21, 18)},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(symbols[i]["name"], expected[i].name);
        EXPECT_EQ(symbols[i]["detail"], expected[i].detail);
        EXPECT_EQ(symbols[i]["range"], expected[i].range) << expected[i].name;
    }
}

TEST(LspFoldingRanges, EachSectionFoldsFromItsHeadingToItsLastLine) {
    const Fixture fixture;
    const json folds = folding_ranges(fixture.source());
    ASSERT_EQ(folds.size(), 3u);
    const std::pair<int, int> expected[] = {{5, 13}, {11, 13}, {15, 17}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(folds[i]["startLine"], expected[i].first);
        EXPECT_EQ(folds[i]["endLine"], expected[i].second);
    }
    EXPECT_TRUE(folding_ranges(fixture.sidecar()).empty());
}

TEST(LspDefinition, GoesFromTargetsToHeadingsAndFromPathsToFiles) {
    const Fixture fixture;
    const struct {
        TextPosition at;
        std::optional<std::string> uri;
        json range;
    } cases[] = {
        {{8, 16}, fixture.source_uri(), range(5, 0, 5, 8)},     // section "1"
        {{8, 2}, fixture.source_uri(), range(5, 0, 5, 8)},      // anywhere on its line
        {{19, 16}, fixture.source_uri(), range(15, 0, 15, 6)},  // section "2" of a reclassify entry
        {{12, 12}, uri_from_path(fixture.dir() / "SIDECAR/img/pic.png"), range(0, 0, 0, 0)},
        {{2, 20}, uri_from_path(fixture.dir() / "SIDECAR/templates/section.html"), range(0, 0, 0, 0)},
        {{6, 10}, std::nullopt, nullptr},  // text is no path
        {{9, 10}, std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        const json location = definition(fixture.sidecar(), c.at);
        if (!c.uri) {
            EXPECT_TRUE(location.is_null()) << c.at.line << ": " << location.dump();
            continue;
        }
        ASSERT_TRUE(location.is_object()) << c.at.line;
        const auto path = path_from_uri(location["uri"].get<std::string>());
        ASSERT_TRUE(path) << location["uri"];
        EXPECT_TRUE(std::filesystem::equivalent(*path, *path_from_uri(*c.uri))) << c.at.line;
        EXPECT_EQ(location["range"], c.range) << c.at.line;
    }
    EXPECT_TRUE(definition(fixture.source(), {5, 0}).is_null());
}

TEST(LspDefinition, ANumberThatNoSectionHasAndAMissingFileGoNowhere) {
    const Fixture fixture;
    const std::string typed = "injections:\n  - src: SIDECAR/img/none.png\n    target:\n      section: \"9\"\n";
    const TextLines lines(typed);
    EXPECT_TRUE(definition(fixture.sidecar_typed(typed, lines), {1, 12}).is_null());
    EXPECT_TRUE(definition(fixture.sidecar_typed(typed, lines), {3, 16}).is_null());
}

TEST(LspHover, AnEntryShowsItsSectionAndTheBlockItLandsAfterOrWraps) {
    const Fixture fixture;
    const struct {
        std::size_t line;
        std::vector<std::string> parts;
    } cases[] = {
        {5,
         {"**note intro-note** (injections #0)", "Section **1. Start**",
          "Lands after the paragraph \u201CFirst paragraph.\u201D"}},
        {12, {"**figure picture** (injections #1)", "Section **2. End**", "Lands at the end of the section."}},
        {20,
         {"**tip** (reclassify #0)",
          "Wraps the blocks from the paragraph \u201CLast paragraph.\u201D to the paragraph \u201CLast "
          "paragraph.\u201D"}},
    };
    for (const auto& c : cases) {
        const json answer = hover(fixture.sidecar(), {c.line, 3});
        ASSERT_TRUE(answer.is_object()) << c.line;
        const std::string text = answer["contents"]["value"];
        for (const std::string& part : c.parts) EXPECT_NE(text.find(part), std::string::npos) << text;
    }
    EXPECT_TRUE(hover(fixture.sidecar(), {0, 0}).is_null());
}

TEST(LspHover, EntriesCountBlocksAsTheInjectorDoes) {
    const std::string sidecar =
        "injections:\n"
        "  - {id: first, type: paragraph, text: Added., target: {section: \"1\", after_paragraph: 0}}\n"  // 1
        "  - {id: second, type: note, target: {section: \"1\", after_block: 1}}\n"                        // 2
        "  - {type: tip, target: {section: \"1\", before_paragraph: 2}}\n"                                // 3
        "  - {type: note, target: {section: \"1\", prepend: true}}\n"                                     // 4
        "  - {type: note, target: {section: \"1\", after_paragraph: 9}}\n"                                // 5
        "  - {type: poem, target: {section: \"1\"}}\n"                                                    // 6
        "  - {type: note, target: {section: \"7\"}}\n"                                                    // 7
        "  - {type: note, target: {section: \"2\", start_block: 0, end_block: 3}}\n";                     // 8
    const Fixture fixture(source_text, false, sidecar);
    const struct {
        std::size_t line;
        std::string part;
    } cases[] = {
        {1, "Lands after the paragraph \u201CFirst paragraph.\u201D."},
        // Block 1 is now the first entry's paragraph.
        {2, "Lands after the block that the SIDECAR entry injections id first places."},
        // The added paragraph counts: the second source paragraph is paragraph 2.
        {3, "Lands before the paragraph \u201CSecond paragraph about sources.list files.\u201D."},
        {4, "Lands at the start of the section, under its heading."},
        {5, "Its position is not in the section: it lands at the end of the section."},
        {6, "Its type places nothing."},
        {7, "Section 7 is not in the source."},
        {8, "Its range is not in the section: nothing is wrapped."},
    };
    for (const auto& c : cases) {
        const json answer = hover(fixture.sidecar(), {c.line, 4});
        ASSERT_TRUE(answer.is_object()) << c.line;
        const std::string text = answer["contents"]["value"];
        EXPECT_NE(text.find(c.part), std::string::npos) << c.line << ": " << text;
    }
}

TEST(LspHover, TheOpeningWordsOfALongBlockEndWithAnEllipsis) {
    const Fixture fixture(
        with_front_matter("1. Start\n\none two three four five six seven eight nine ten eleven "
                          "twelve thirteen fourteen\n\n2. End\n\nLast paragraph.\n"));
    const std::string text = hover(fixture.sidecar(), {5, 3})["contents"]["value"];
    EXPECT_NE(text.find("\u201Cone two three four five six seven eight nine ten eleven twelve \u2026\u201D"),
              std::string::npos)
        << text;
}

TEST(LspHover, AHeadingShowsHowManyEntriesTargetItsSection) {
    const Fixture fixture;
    const struct {
        std::size_t line;
        std::string part;
    } cases[] = {
        {5, "1 SIDECAR entry targets this section:\n\n- note intro-note (injections #0"},
        {11, "No SIDECAR entry targets this section."},
        {15, "2 SIDECAR entries target this section:"},
    };
    for (const auto& c : cases) {
        const json answer = hover(fixture.source(), {c.line, 1});
        ASSERT_TRUE(answer.is_object()) << c.line;
        const std::string text = answer["contents"]["value"];
        EXPECT_NE(text.find(c.part), std::string::npos) << text;
        EXPECT_EQ(answer["range"]["start"]["line"], c.line);
    }
    EXPECT_TRUE(hover(fixture.source(), {7, 1}).is_null());  // a paragraph
}

TEST(LspCompletion, OffersWhatFitsWhereTheCursorIs) {
    const Fixture fixture;
    const struct {
        std::string text;
        TextPosition at;
        std::vector<std::string> offered;
        std::vector<std::string> not_offered;
    } cases[] = {
        {"injections:\n  - type: \n", {1, 10}, {"paragraph", "figure", "code_block", "table", "note"}, {"type"}},
        {"reclassify:\n  - type: \n", {1, 10}, {"admonition", "tip", "warning"}, {"figure", "paragraph"}},
        {"injections:\n  - type: figure\n    \n",
         {2, 4},
         {"src", "alt", "caption", "target", "id"},
         {"type", "language", "text", "section"}},
        {"injections:\n- type: table\n  \n", {2, 2}, {"data_source", "csv", "rows"}, {"type", "src"}},
        {"injections:\n  - \n", {1, 4}, {"type", "target", "src", "text"}, {"section"}},
        {"reclassify:\n  - type: tip\n    \n", {2, 4}, {"target", "level", "title"}, {"text", "src"}},
        {"injections:\n  - type: note\n    target:\n      section: \"1\"\n      af\n",
         {4, 8},
         {"after_paragraph", "after_block", "start_block", "prepend"},
         {"section", "type"}},
        {"injections:\n  - target:\n      section: \n", {2, 15}, {"1. Start", "1.1 Details", "2. End"}, {}},
        {"injections:\n  - src: \n", {1, 9}, {"SIDECAR/img/pic.png"}, {"SIDECAR/templates/section.html"}},
        {"render:\n  templates:\n    section: \n",
         {2, 13},
         {"SIDECAR/templates/section.html"},
         {"SIDECAR/img/pic.png"}},
        {"render:\n  css:\n    blocks: \n", {2, 12}, {"SIDECAR/css/blocks.css"}, {"SIDECAR/templates/section.html"}},
        {"", {0, 0}, {"injections", "reclassify", "render"}, {"type"}},
        {"injections:\n  - text: \n", {1, 10}, {}, {"paragraph", "injections"}},
    };
    for (const auto& c : cases) {
        const TextLines lines(c.text);
        const auto offered = labels(completion(fixture.sidecar_typed(c.text, lines), c.at));
        for (const auto& label : c.offered)
            EXPECT_TRUE(has(offered, label)) << label << " in " << c.text << ::testing::PrintToString(offered);
        for (const auto& label : c.not_offered) EXPECT_FALSE(has(offered, label)) << label << " in " << c.text;
    }
    EXPECT_TRUE(completion(fixture.source(), {5, 0}).empty());
}

TEST(LspCompletion, ItemsReplaceWhatIsTypedWithTheWholeValueOrKey) {
    const Fixture fixture;
    const struct {
        std::string text;
        TextPosition at;
        std::string label;
        std::string result;
    } cases[] = {
        // A section number is quoted: unquoted it would be read as a number.
        {"injections:\n  - target:\n      section: \"1.\n",
         {2, 18},
         "1.1 Details",
         "injections:\n  - target:\n      section: \"1.1\"\n"},
        {"injections:\n  - target:\n      section:\n",
         {2, 14},
         "2. End",
         "injections:\n  - target:\n      section: \"2\"\n"},
        {"injections:\n  - type: fig\n", {1, 13}, "figure", "injections:\n  - type: figure\n"},
        {"injections:\n  - type: note\n    target:\n      af\n",
         {3, 8},
         "after_note",
         "injections:\n  - type: note\n    target:\n      after_note: \n"},
        {"injections:\n  - src: SIDECAR/i # an image\n",
         {1, 16},
         "SIDECAR/img/pic.png",
         "injections:\n  - src: SIDECAR/img/pic.png # an image\n"},
    };
    for (const auto& c : cases) {
        const TextLines lines(c.text);
        const json items = completion(fixture.sidecar_typed(c.text, lines), c.at);
        const auto found = std::ranges::find_if(items, [&](const json& item) { return item["label"] == c.label; });
        ASSERT_NE(found, items.end()) << c.label;
        EXPECT_EQ(applied(c.text, json::array({(*found)["textEdit"]})), c.result);
    }
}

TEST(LspFormatting, RemovesOnlyTrailingBlanksCarriageReturnsBeforeLineFeedsAndAByteOrderMark) {
    const Fixture fixture;
    const struct {
        std::string text;
        std::string formatted;
        std::size_t edits;
    } cases[] = {
        {"Title\n\nText.\n", "Title\n\nText.\n", 0},
        {"Title  \nText.\t\n", "Title\nText.\n", 2},
        {"Title\r\nText.\r\n", "Title\nText.\n", 2},
        {"\xEF\xBB\xBFTitle\n", "Title\n", 1},
        {"\xEF\xBB\xBF  \r\n\u00E9t\u00E9 \t\r\nend", "\n\u00E9t\u00E9\nend", 3},
        {"a \tb\n   \n", "a \tb\n\n", 1},             // blanks inside a line stay
        {"lone\rcarriage\r", "lone\rcarriage\r", 0},  // only CR LF is a line break the rules reject
        {"\U0001F600 x  \n", "\U0001F600 x\n", 1},    // positions count UTF-16 units
    };
    for (const auto& c : cases) {
        const TextLines lines(c.text);
        const DocumentContext document = fixture.source();
        const DocumentContext typed{document.inputs,      document.project, document.path,
                                    DocumentRole::source, c.text,           lines};
        const json edits = formatting(typed);
        EXPECT_EQ(edits.size(), c.edits) << edits.dump();
        EXPECT_EQ(applied(c.text, edits), c.formatted);
    }
    EXPECT_TRUE(formatting(fixture.sidecar()).empty());
}

// The client's copy of a project diagnostic, as published.
json client_diagnostic(const DocumentContext& document, const check::Diagnostic& known) {
    const TextPosition start = document.lines.from_place(known.start);
    return {{"range", range(start.line, start.character, start.line, start.character + 1)},
            {"code", known.code},
            {"message", known.message},
            {"source", "vellumo"}};
}

const check::Diagnostic& find_diagnostic(const CheckedProject& project, std::string_view code) {
    const auto found = std::ranges::find(project.diagnostics, code, &check::Diagnostic::code);
    if (found == project.diagnostics.end()) throw test_support::SupportError("no diagnostic " + std::string(code));
    return *found;
}

TEST(LspCodeActions, ALinkedDottedWordGetsAWordJoinerAfterItsDot) {
    const Fixture fixture;
    const DocumentContext source = fixture.source();
    const json diagnostic = client_diagnostic(source, find_diagnostic(fixture.project(), "link-not-a-domain"));
    const json params = {{"textDocument", {{"uri", fixture.source_uri()}}},
                         {"range", diagnostic["range"]},
                         {"context", {{"diagnostics", json::array({diagnostic})}}}};
    const json actions = code_actions(source, params);
    ASSERT_EQ(actions.size(), 1u) << actions.dump(2);
    EXPECT_EQ(actions[0]["kind"], "quickfix");
    EXPECT_EQ(actions[0]["diagnostics"][0], diagnostic);
    const json edits = actions[0]["edit"]["changes"][fixture.source_uri()];
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0]["range"], range(9, 31, 9, 31));
    const std::string fixed = applied(source.text, edits);
    EXPECT_NE(fixed.find("about sources.\u2060list files."), std::string::npos);

    // Run through the checker again, the fixed text has no such diagnostic.
    const TempDir again("lsp-fixed");
    again.write("input.vlm", fixed);
    BuildInputs inputs;
    inputs.input_file = again / "input.vlm";
    inputs.root_dir = again.path();
    inputs.sandbox_root = again.path();
    const auto checked = check_project(inputs, false);
    ASSERT_TRUE(checked);
    EXPECT_FALSE(std::ranges::any_of(checked->diagnostics,
                                     [](const check::Diagnostic& d) { return d.code == "link-not-a-domain"; }));
}

TEST(LspCodeActions, NothingIsOfferedForOtherDiagnosticsPlacesOrKinds) {
    const Fixture fixture;
    const DocumentContext source = fixture.source();
    json diagnostic = client_diagnostic(source, find_diagnostic(fixture.project(), "link-not-a-domain"));
    const auto actions_for = [&](const json& d, const json& only) {
        json context = {{"diagnostics", json::array({d})}};
        if (!only.is_null()) context["only"] = only;
        return code_actions(source, {{"textDocument", {{"uri", fixture.source_uri()}}}, {"context", context}});
    };
    EXPECT_EQ(actions_for(diagnostic, json::array({"quickfix"})).size(), 1u);
    EXPECT_TRUE(actions_for(diagnostic, json::array({"refactor"})).empty());
    json moved = diagnostic;
    moved["range"] = range(7, 0, 7, 1);
    EXPECT_TRUE(actions_for(moved, nullptr).empty());
    json other = diagnostic;
    other["code"] = "bold-first-line";
    EXPECT_TRUE(actions_for(other, nullptr).empty());
    EXPECT_TRUE(code_actions(source, json::object()).empty());
    EXPECT_TRUE(code_actions(fixture.sidecar(), {{"context", {{"diagnostics", json::array({diagnostic})}}}}).empty());
}

TEST(LspCodeActions, AMovedEntryIsMovedBackUnderItsTextAsCheckFixDoes) {
    // Pinned against the first paragraph, which a new paragraph then pushes down.
    std::string edited = source_text;
    edited.insert(edited.find("First paragraph."), "A new opening paragraph.\n\n");
    const Fixture fixture(edited, /*pin_first=*/true);
    const DocumentContext sidecar = fixture.sidecar();
    const json diagnostic = client_diagnostic(sidecar, find_diagnostic(fixture.project(), "pin-moved"));
    const json params = {{"textDocument", {{"uri", fixture.sidecar_uri()}}},
                         {"context", {{"diagnostics", json::array({diagnostic})}}}};
    const json actions = code_actions(sidecar, params);
    ASSERT_EQ(actions.size(), 1u) << actions.dump(2);
    EXPECT_EQ(actions[0]["title"], "Move the entry back under its text");
    const json edits = actions[0]["edit"]["changes"][fixture.sidecar_uri()];
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0]["range"], range(9, 23, 9, 24));
    std::string expected = sidecar_text;
    expected.replace(expected.find("after_paragraph: 0"), 18, "after_paragraph: 1");
    EXPECT_EQ(applied(sidecar.text, edits), expected);
}

TEST(LspCodeActions, WithMoreEntriesMovedOneActionMovesThemAll) {
    std::string edited = source_text;
    edited.insert(edited.find("First paragraph."), "A new opening paragraph.\n\n");
    edited.insert(edited.find("Last paragraph."), "A new closing paragraph.\n\n");
    const Fixture fixture(edited, /*pin_first=*/true);
    const DocumentContext sidecar = fixture.sidecar();
    const json diagnostic = client_diagnostic(sidecar, find_diagnostic(fixture.project(), "pin-moved"));
    const json actions = code_actions(sidecar, {{"context", {{"diagnostics", json::array({diagnostic})}}}});
    ASSERT_EQ(actions.size(), 2u) << actions.dump(2);
    EXPECT_EQ(actions[1]["title"], "Move every moved entry back under its text");
    std::string expected = sidecar_text;
    expected.replace(expected.find("after_paragraph: 0"), 18, "after_paragraph: 1");
    expected.replace(expected.find("start_block: 0"), 14, "start_block: 1");
    expected.replace(expected.find("end_block: 0"), 12, "end_block: 1");
    EXPECT_EQ(applied(sidecar.text, actions[1]["edit"]["changes"][fixture.sidecar_uri()]), expected);
}

TEST(LspCodeActions, WithoutALockNoEntryIsMoved) {
    const Fixture fixture;
    const DocumentContext sidecar = fixture.sidecar();
    const json diagnostic = {{"range", range(9, 6, 9, 7)}, {"code", "pin-moved"}, {"message", "moved"}};
    EXPECT_TRUE(code_actions(sidecar, {{"context", {{"diagnostics", json::array({diagnostic})}}}}).empty());
}

}  // namespace
}  // namespace vellumo::cli::lsp
