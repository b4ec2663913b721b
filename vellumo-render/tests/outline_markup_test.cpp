// The outline's markup setting: `rows` (the default, also when the key is
// absent or holds another value) writes today's outline byte for byte;
// `toggles` writes each link beside a summary that holds no block and no link.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "config.hpp"
#include "outline.hpp"
#include "vellumo/internal/file_io.hpp"
#include "vellumo/render.hpp"
#include "vellumo/test_support/temp_dir.hpp"
#include "vellumo/test_support/trees.hpp"

namespace vellumo::render {
namespace {

using test_support::section;

std::string outline_text(const ast::NodeList& children, std::optional<std::uint8_t> max_depth,
                         std::optional<OutlineMarkup> markup) {
    std::string text;
    const auto sink = [&text](std::string_view piece) { text += piece; };
    if (markup)
        write_outline(children, max_depth, sink, *markup);
    else
        write_outline(children, max_depth, sink);
    return text;
}

// Builds the anchor link that both markups share. The label is inserted as given, so expected
// texts must already be escaped where needed, as in "&amp;".
std::string link(const std::string& anchor, const std::string& label) {
    return "<a class=\"vlm-outline-link\" href=\"#" + anchor + "\">" + label + "</a>";
}

std::string leaf(const std::string& anchor, const std::string& label) { return "<li>" + link(anchor, label) + "</li>"; }

// Builds the expected toggles entry for a section with children. The link sits in the li, ahead of
// the details element. The summary holds only the toggle span and a name span that repeats the
// label, so it contains no link. The li carries the vlm-outline-branch class, which rows entries
// do not have.
std::string branch(const std::string& anchor, const std::string& label, bool open, const std::string& items) {
    return "<li class=\"vlm-outline-branch\">" + link(anchor, label) + (open ? "<details open>" : "<details>") +
           "<summary><span class=\"vlm-outline-toggle\" aria-hidden=\"true\"></span>"
           "<span class=\"vlm-outline-toggle-name\">" +
           label + "</span></summary><ul>" + items + "</ul></details></li>";
}

std::string tree(const std::string& items) { return "<ul class=\"vlm-outline-tree\">" + items + "</ul>"; }

// ---------------------------------------------------------------- settings

TEST(OutlineMarkupSetting, OnlyTogglesInTheOutlineGroupChangesIt) {
    // Each case pairs a sidecar text with the markup the parser should yield, and the name goes
    // into the failure message. Together the cases show four rules: "toggles" matches regardless
    // of letter case, surrounding quotes or spaces; the last markup key in the group wins; any
    // other value gives rows; a key outside render's outline group is not read.
    const struct {
        const char* name;
        const char* sidecar;
        OutlineMarkup expected;
    } cases[] = {
        {"absent", "render:\n  outline:\n    enabled: yes\n", OutlineMarkup::rows},
        {"no sidecar text", "", OutlineMarkup::rows},
        {"toggles", "render:\n  outline:\n    markup: toggles\n", OutlineMarkup::toggles},
        {"letter case and quotes", "render:\n  outline:\n    markup: \"Toggles\"\n", OutlineMarkup::toggles},
        {"spaces around", "render:\n  outline:\n    markup:   toggles  \n", OutlineMarkup::toggles},
        {"rows", "render:\n  outline:\n    markup: rows\n", OutlineMarkup::rows},
        {"another value", "render:\n  outline:\n    markup: valid\n", OutlineMarkup::rows},
        {"a later line wins", "render:\n  outline:\n    markup: toggles\n    markup: rows\n", OutlineMarkup::rows},
        {"in another group", "render:\n  links:\n    markup: toggles\n", OutlineMarkup::rows},
        {"outside render", "outline:\n  markup: toggles\n", OutlineMarkup::rows},
    };
    // Only outline.markup is checked here; the next test covers the fields around it.
    for (const auto& c : cases) EXPECT_EQ(parse_render_config(c.sidecar).outline.markup, c.expected) << c.name;
}

TEST(OutlineMarkupSetting, LeavesTheOtherOutlineSettingsAlone) {
    // The whole config is compared against a default RenderConfig with four fields set, so any
    // other field the markup key disturbed would fail the check. "enabled: true" is expected to
    // read as Flag::yes.
    RenderConfig expected;
    expected.outline.title = "Contents";
    expected.outline.max_depth = 2;
    expected.outline.enabled = Flag::yes;
    expected.outline.markup = OutlineMarkup::toggles;
    EXPECT_EQ(
        parse_render_config(
            "render:\n  outline:\n    enabled: true\n    markup: toggles\n    title: Contents\n    max_depth: 2\n"),
        expected);
}

// ---------------------------------------------------------------- outlines

TEST(OutlineMarkup, TogglesWriteTheLinkBesideTheSummary) {
    // Section 1 has a level-3 entry below 1.1, so toggles can be nested. The last title holds &, <
    // and >, which must come out escaped in both the link and the name span.
    const ast::NodeList nested = {section("1", "Intro", 1), section("1.1", "Scope", 2), section("1.1.1", "Deep", 3),
                                  section("1.2", "Terms", 2), section("2", "Usage & <Notes>", 1)};
    const ast::NodeList flat = {section("1", "One", 1), section("2", "Two", 1)};
    // With no max_depth, only level-1 branches start open. A max_depth of 3 also opens level 2,
    // matching the rows tests in outline_test.cpp.
    const struct {
        const char* name;
        ast::NodeList children;
        std::optional<std::uint8_t> max_depth;
        std::string expected;
    } cases[] = {
        {"no sections", {}, std::nullopt, tree("")},
        {"no entry below another", flat, std::nullopt, tree(leaf("sec-1", "1 One") + leaf("sec-2", "2 Two"))},
        {"only the top level open", nested, std::nullopt,
         tree(branch("sec-1", "1 Intro", true,
                     branch("sec-1-1", "1.1 Scope", false, leaf("sec-1-1-1", "1.1.1 Deep")) +
                         leaf("sec-1-2", "1.2 Terms")) +
              leaf("sec-2", "2 Usage &amp; &lt;Notes&gt;"))},
        {"two levels open", nested, 3,
         tree(branch("sec-1", "1 Intro", true,
                     branch("sec-1-1", "1.1 Scope", true, leaf("sec-1-1-1", "1.1.1 Deep")) +
                         leaf("sec-1-2", "1.2 Terms")) +
              leaf("sec-2", "2 Usage &amp; &lt;Notes&gt;"))},
        {"an entry without parent is left out",
         {section("1", "One", 1), section("1.1.1", "Orphan", 3), section("1.2", "Child", 2)},
         std::nullopt,
         tree(branch("sec-1", "1 One", true, leaf("sec-1-2", "1.2 Child")))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outline_text(c.children, c.max_depth, OutlineMarkup::toggles), c.expected) << c.name;
}

// Every summary of a deep, wide outline holds only spans and text.
TEST(OutlineMarkup, TogglesPutNoBlockAndNoLinkInsideASummary) {
    // Each of the three top sections gets Top, Middle and Low entries that have children, plus
    // Lowest and Leaf, which have none. That makes 3 × 3 = 9 entries with children, and so the 9
    // summaries expected below.
    ast::NodeList children;
    for (int top = 1; top <= 3; ++top) {
        const std::string number = std::to_string(top);
        children.push_back(section(number, "Top", 1));
        children.push_back(section(number + ".1", "Middle", 2));
        children.push_back(section(number + ".1.1", "Low", 3));
        children.push_back(section(number + ".1.1.1", "Lowest", 4));
        children.push_back(section(number + ".2", "Leaf", 2));
    }
    // A max_depth of 9 opens every branch, but opening does not change what a summary holds.
    const std::string outline = outline_text(children, 9, OutlineMarkup::toggles);
    std::size_t summaries = 0;
    // After each match, at moves to that summary's closing tag, so the next find starts past the
    // part already checked.
    for (std::size_t at = outline.find("<summary>"); at != std::string::npos; at = outline.find("<summary>", at)) {
        const std::size_t end = outline.find("</summary>", at);
        ASSERT_NE(end, std::string::npos);
        // The 9 skips the length of "<summary>", leaving only the summary's contents.
        const std::string inside = outline.substr(at + 9, end - at - 9);
        // "<a " with its space matches an anchor start tag but not other tags whose names begin
        // with a.
        for (const std::string_view tag : {"<div", "<a ", "<ul", "<li", "<p", "<details"})
            EXPECT_EQ(inside.find(tag), std::string::npos) << tag << " in " << inside;
        ++summaries;
        at = end;
    }
    EXPECT_EQ(summaries, 9u);
    // The rows wrapper class must appear nowhere in toggles output.
    EXPECT_EQ(outline.find("vlm-outline-row"), std::string::npos);
}

// The default markup is the one the golden page holds: absent, rows and any
// other value write it.
TEST(OutlineMarkup, RowsAndAbsentWriteTheGoldenPagesOutline) {
    // The outline of these two sections must appear verbatim inside the golden page fixture.
    const ast::NodeList golden_sections = {section("1", "Getting Started", 1), section("1.1", "Details", 2)};
    const Result<std::string> golden_page = file_io::read_text(VELLUMO_RENDER_FIXTURES_DIR "/builtin_page.html");
    ASSERT_TRUE(golden_page.has_value());
    // The overload without a markup argument is the reference: rows must match it exactly, and
    // toggles must differ from it.
    const std::string absent = outline_text(golden_sections, std::nullopt, std::nullopt);
    EXPECT_NE(golden_page->find(absent), std::string::npos) << absent;
    EXPECT_EQ(outline_text(golden_sections, std::nullopt, OutlineMarkup::rows), absent);
    EXPECT_NE(outline_text(golden_sections, std::nullopt, OutlineMarkup::toggles), absent);
}

// ---------------------------------------------------------------- whole pages

std::string page_with_settings(const std::string& render_section) {
    // A non-empty argument is written to SIDECAR/sidecar.yaml under a fresh temporary root. An
    // empty argument writes no sidecar file at all, which differs from the empty-text parse case
    // above.
    const test_support::TempDir root;
    if (!render_section.empty()) test_support::write_file(root.path() / "SIDECAR" / "sidecar.yaml", render_section);
    // Intro has a paragraph and is followed by a level-2 section, so it becomes the page's only
    // branch.
    const ast::Document document = test_support::document(
        {section("1", "Intro", 1, {test_support::paragraph("p0")}), section("1.1", "More", 2), section("2", "End", 1)});
    return render_html(document, root.path()).value();
}

TEST(OutlineMarkupPages, AbsentRowsAndOtherValuesGiveTheSamePageTogglesOnlyTheOutline) {
    // The page rendered with no sidecar is the baseline every other page is compared with.
    const std::string absent = page_with_settings("");
    const struct {
        const char* name;
        const char* sidecar;
    } same_as_absent[] = {
        {"outline group without markup", "render:\n  outline:\n    enabled: yes\n"},
        {"rows", "render:\n  outline:\n    markup: rows\n"},
        {"another value", "render:\n  outline:\n    markup: plain\n"},
    };
    for (const auto& c : same_as_absent) EXPECT_EQ(page_with_settings(c.sidecar), absent) << c.name;

    // With toggles, the page is the same but for the outline's tree.
    ASSERT_NE(absent.find("<summary><div class=\"vlm-outline-row\">"), std::string::npos);
    // The expected toggles page is the baseline with only its outline tree swapped out.
    std::string expected = absent;
    const std::size_t start = expected.find("<ul class=\"vlm-outline-tree\">");
    ASSERT_NE(start, std::string::npos);
    // The tree ends at the last "</ul>" before the first "</nav>" after its start. Adding 5, the
    // length of "</ul>", makes the span include that closing tag, so the tree's nested lists are
    // replaced along with it.
    const std::size_t tree_end = expected.rfind("</ul>", expected.find("</nav>", start)) + 5;
    // In toggles form, Intro is an open top-level branch holding More, and End is a leaf.
    expected.replace(start, tree_end - start,
                     tree(branch("sec-1", "1 Intro", true, leaf("sec-1-1", "1.1 More")) + leaf("sec-2", "2 End")));
    EXPECT_EQ(page_with_settings("render:\n  outline:\n    markup: toggles\n"), expected);
}

}  // namespace
}  // namespace vellumo::render
