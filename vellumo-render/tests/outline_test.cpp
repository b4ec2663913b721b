/*
 * These tests cover write_outline's default rows markup, checking the whole HTML string it writes.
 * Only sections in the top-level node list become entries, in document order. Each entry nests
 * under the nearest earlier entry one level up, and an entry with no such parent is dropped along
 * with its children. Entries with children become details elements whose summary holds the row and
 * a toggle span, while leaves get a spacer span instead. The helpers below build that expected
 * markup, max_depth decides which branches start open, and the edge cases covered are level 0,
 * level 255 and titles needing escapes.
 */
#include "outline.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "vellumo/test_support/trees.hpp"

namespace {

// The outline as one text.
std::string render_outline(const vellumo::ast::NodeList& children, std::optional<std::uint8_t> max_depth) {
    // Joins every piece passed to the sink. It calls the overload with no markup argument, which
    // gives the rows markup.
    std::string outline;
    vellumo::render::write_outline(children, max_depth, [&outline](std::string_view piece) { outline += piece; });
    return outline;
}
namespace ast = vellumo::ast;
// Sections with the node id "sec-<number>".
using vellumo::test_support::section;

std::string link(const std::string& anchor, const std::string& label) {
    return "<a class=\"vlm-outline-link\" href=\"#" + anchor + "\">" + label + "</a>";
}

// A leaf's row puts a spacer span where a branch's row has its toggle span.
std::string leaf(const std::string& anchor, const std::string& label) {
    return "<li><div class=\"vlm-outline-row\"><span class=\"vlm-outline-spacer\" aria-hidden=\"true\"></span>" +
           link(anchor, label) + "</div></li>";
}

// Unlike the toggles form, the row and its link sit inside the summary, and the li has no class.
std::string branch(const std::string& anchor, const std::string& label, bool open, const std::string& items) {
    return std::string("<li><details") + (open ? " open" : "") +
           "><summary><div class=\"vlm-outline-row\"><span class=\"vlm-outline-toggle\" aria-hidden=\"true\"></span>" +
           link(anchor, label) + "</div></summary><ul>" + items + "</ul></details></li>";
}

std::string tree(const std::string& items) { return "<ul class=\"vlm-outline-tree\">" + items + "</ul>"; }

TEST(RenderOutline, DocumentWithoutSectionsGivesAnEmptyTree) {
    EXPECT_EQ(render_outline({}, std::nullopt), tree(""));
    // A paragraph is not a section, so it gives no entry even when a max_depth is set.
    EXPECT_EQ(render_outline({ast::Paragraph{"text", "p1"}}, 3), tree(""));
}

TEST(RenderOutline, NestsSectionsByLevel) {
    // The paragraph between 1.1 and 1.2 does not break the nesting, and the & in the last title
    // comes out as &amp;.
    const ast::NodeList children = {section("1", "Intro", 1), section("1.1", "Scope", 2), ast::Paragraph{"text", "p1"},
                                    section("1.2", "Terms", 2), section("2", "Usage & Notes", 1)};
    EXPECT_EQ(render_outline(children, std::nullopt),
              tree(branch("sec-1", "1 Intro", true, leaf("sec-1-1", "1.1 Scope") + leaf("sec-1-2", "1.2 Terms")) +
                   leaf("sec-2", "2 Usage &amp; Notes")));
}

TEST(RenderOutline, OpenLimitFollowsMaxDepth) {
    const ast::NodeList chain = {section("1", "T", 1), section("1.1", "T", 2), section("1.1.1", "T", 3),
                                 section("1.1.1.1", "T", 4), section("1.1.1.1.1", "T", 5)};
    // open_by_level[i] says whether the branch at level i + 1 starts open.
    struct Case {
        std::optional<std::uint8_t> max_depth;
        std::vector<bool> open_by_level;  // levels 1 to 4 hold children
    };
    // A branch at level L starts open when L is below max_depth, and no max_depth acts like 2.
    // Tracing 3: levels 1 and 2 are open because 1 < 3 and 2 < 3, but level 3 is not. With 0 or 1,
    // nothing is open.
    const std::vector<Case> cases = {
        {std::nullopt, {true, false, false, false}},
        {0, {false, false, false, false}},
        {1, {false, false, false, false}},
        {3, {true, true, false, false}},
        {255, {true, true, true, true}},
    };
    for (const auto& c : cases) {
        // The expected text is built from the inside out. It starts with the level-5 leaf and
        // wraps it in branches from level 4 up to level 1.
        std::string items = leaf("sec-1-1-1-1-1", "1.1.1.1.1 T");
        const std::vector<std::string> numbers = {"1", "1.1", "1.1.1", "1.1.1.1"};
        // The loop is unsigned but cannot wrap around: after level 1, the decrement gives 0, which
        // fails the test.
        for (std::size_t level = 4; level >= 1; --level) {
            const std::string& number = numbers[level - 1];
            // The anchor is the number with dots turned into dashes, so "1.1.1" gives "sec-1-1-1".
            std::string anchor = "sec-" + number;
            for (char& ch : anchor)
                if (ch == '.') ch = '-';
            items = branch(anchor, number + " T", c.open_by_level[level - 1], items);
        }
        EXPECT_EQ(render_outline(chain, c.max_depth), tree(items))
            << "max_depth " << (c.max_depth ? int(*c.max_depth) : -1);
    }
}

TEST(RenderOutline, ShowsNumbersAsWrittenAndIgnoresNestedSections) {
    // The number keeps its trailing dot in the label. Sections inside a section's children, or
    // inside an admonition, never become entries.
    ast::SectionNode outer = section("1.", "Purpose", 1);
    outer.children.push_back(section("9", "Inner", 1));
    ast::AdmonitionNode note;
    note.level = "note";
    note.children.push_back(section("8", "In a note", 1));
    EXPECT_EQ(render_outline({outer, note}, std::nullopt), tree(leaf("sec-1", "1. Purpose")));
}

TEST(RenderOutline, CountsLevelZeroAsOne) {
    // Level 0 is treated as level 1, so the two sections are sibling leaves.
    EXPECT_EQ(render_outline({section("0", "T", 0), section("1", "T", 1)}, std::nullopt),
              tree(leaf("sec-0", "0 T") + leaf("sec-1", "1 T")));
}

TEST(RenderOutline, SkipsSectionsWithoutAParentOfTheLevelAbove) {
    // 1.1.1 directly under 1 is left out, with 1.1.1.1 under it; 1.2 is kept.
    const ast::NodeList children = {section("1", "T", 1), section("1.1.1", "T", 3), section("1.1.1.1", "T", 4),
                                    section("1.2", "T", 2), section("2", "T", 1)};
    // 1.1.1 at level 3 follows a level-1 entry and has no level-2 parent, so it is dropped
    // together with 1.1.1.1. 1.2 attaches to 1.
    EXPECT_EQ(render_outline(children, std::nullopt),
              tree(branch("sec-1", "1 T", true, leaf("sec-1-2", "1.2 T")) + leaf("sec-2", "2 T")));
}

TEST(RenderOutline, KeepsDocumentOrderForOutOfOrderNumbers) {
    const ast::NodeList children = {section("2", "T", 1), section("1.1", "T", 2), section("1", "T", 1)};
    // Numbers are not sorted: 1.1 nests under 2 only because it comes right after it.
    EXPECT_EQ(render_outline(children, std::nullopt),
              tree(branch("sec-2", "2 T", true, leaf("sec-1-1", "1.1 T")) + leaf("sec-1", "1 T")));
}

// Sections "e0", "e1", ... of the given levels, titled "T".
ast::NodeList sections_of_levels(const std::vector<unsigned>& levels) {
    ast::NodeList children;
    for (unsigned level : levels)
        children.push_back(section("e" + std::to_string(children.size()), "T", std::uint8_t(level)));
    return children;
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // Each search restarts one character past the last match, so overlapping matches are counted
    // too.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(RenderOutline, AnEntryTakesTheDeeperEntriesUpToTheNextOfItsLevel) {
    const std::string e = "T";
    // In {1,2,3,4,3,1,2}, e1 holds e2 and e4, e2 holds e3, and e5 starts a new top entry holding
    // e6. Only the level-1 branches are open.
    EXPECT_EQ(render_outline(sections_of_levels({1, 2, 3, 4, 3, 1, 2}), std::nullopt),
              tree(branch("sec-e0", "e0 T", true,
                          branch("sec-e1", "e1 T", false,
                                 branch("sec-e2", "e2 T", false, leaf("sec-e3", "e3 T")) + leaf("sec-e4", "e4 T"))) +
                   branch("sec-e5", "e5 T", true, leaf("sec-e6", "e6 T"))));
    // Entries deeper than the entry before them by more than one level have no parent.
    EXPECT_EQ(render_outline(sections_of_levels({1, 3, 3, 1}), std::nullopt),
              tree(leaf("sec-e0", "e0 T") + leaf("sec-e3", "e3 T")));
    // In {1,3,2,4,3}, e1 is dropped because it follows level 1. e2 attaches under e0 at level 2,
    // e3 at level 4 has no level-3 parent and is dropped, and e4 at level 3 attaches to e2.
    EXPECT_EQ(render_outline(sections_of_levels({1, 3, 2, 4, 3}), std::nullopt),
              tree(branch("sec-e0", "e0 T", true, branch("sec-e2", "e2 T", false, leaf("sec-e4", "e4 T")))));
}

TEST(RenderOutline, LevelTwoHundredFiftyFiveTakesNoChildren) {
    // This builds 257 entries, e0 to e256: one per level from 1 to 255, then a second level-255
    // entry, then a level-2 entry.
    std::vector<unsigned> levels;
    for (unsigned level = 1; level <= 255; ++level) levels.push_back(level);
    levels.push_back(255);
    levels.push_back(2);
    const std::string outline = render_outline(sections_of_levels(levels), std::nullopt);
    // Levels 1 to 254 each hold the next; level 254 holds both level-255 entries as leaves.
    EXPECT_EQ(count_of(outline, "<details"), 254u);
    // The three spacers belong to e254, e255 and e256, the only leaves.
    EXPECT_EQ(count_of(outline, "vlm-outline-spacer"), 3u);
    EXPECT_NE(outline.find(leaf("sec-e254", "e254 T") + leaf("sec-e255", "e255 T") + "</ul></details>"),
              std::string::npos);
    // The trailing level-2 entry is the second child of the level-1 entry.
    EXPECT_TRUE(outline.ends_with(leaf("sec-e256", "e256 T") + "</ul></details></li></ul>"));
}

}  // namespace
