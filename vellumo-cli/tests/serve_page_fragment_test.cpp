// Which element of a page the live preview can swap for an edit: the
// innermost section, as the renderer places it, around every difference.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "serve/page_fragment.hpp"

namespace vellumo::cli::serve {
namespace {

const std::string page_head =
    "<!DOCTYPE html>\n<html><head><title>T</title><style>p > a { x: '<section>' }</style>"
    "</head><body><main>";
const std::string page_tail = "</main></body></html>\n";

std::string page(const std::string& body) { return page_head + body + page_tail; }

// Where the renderer would report the sections of these hand-written pages:
// every "<section id=...>" outside comments, to its matching end tag.
std::vector<render::SectionSpan> sections_of(std::string_view html) {
    std::vector<render::SectionSpan> spans;
    std::vector<std::size_t> open;
    for (std::size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1)) {
        if (html.substr(at, 4) == "<!--") {
            at = html.find("-->", at);
            if (at == std::string_view::npos) break;
            continue;
        }
        if (html.substr(at, 13) == "<section id=\"") {
            const std::size_t id_start = at + 13;
            open.push_back(spans.size());
            spans.push_back({std::string(html.substr(id_start, html.find('"', id_start) - id_start)), at, 0});
        } else if (html.substr(at, 10) == "</section>" && !open.empty()) {
            spans[open.back()].end = at + 10;
            open.pop_back();
        }
    }
    return spans;
}

std::optional<PageFragment> fragment(const std::string& old_page, const std::string& new_page) {
    const std::vector<render::SectionSpan> old_sections = sections_of(old_page);
    const std::vector<render::SectionSpan> new_sections = sections_of(new_page);
    return changed_fragment({old_page, old_sections}, {new_page, new_sections});
}

const std::string two_sections =
    "<section id=\"sec-1\"><h2>One</h2><p class=\"p\">first</p>"
    "<section id=\"sec-1-1\"><p>inner <a href=\"x.html\">link</a></p><img src=\"a.png\" alt=\"a > b\"></section>"
    "</section><!-- <section id=\"sec-9\"> --><section id=\"sec-2\"><p>second</p></section>";

// Putting the fragment in place of the old element with its id gives the new page.
void expect_rebuilds(const std::string& old_page, const std::string& new_page, const PageFragment& fragment) {
    const std::size_t at = old_page.find("id=\"" + fragment.id + "\"");
    ASSERT_NE(at, std::string::npos);
    const std::size_t start = old_page.rfind('<', at);
    const std::size_t old_size = old_page.size() - (new_page.size() - fragment.html.size());
    EXPECT_EQ(old_page.substr(0, start) + fragment.html + old_page.substr(start + old_size), new_page);
}

struct Case {
    const char* what;
    std::string edited;             // `two_sections` after the edit
    std::optional<std::string> id;  // the element swapped, if any
};

TEST(PageFragmentTest, TheInnermostSectionAroundTheEdit) {
    const auto edit = [](const std::string& from, const std::string& to) {
        std::string body = two_sections;
        body.replace(body.find(from), from.size(), to);
        return body;
    };
    const Case cases[] = {
        {"text in a nested section", edit("inner", "changed inner"), "sec-1-1"},
        {"an attribute inside the nested section", edit("alt=\"a > b\"", "alt=\"c\""), "sec-1-1"},
        {"text in the outer section only", edit("first", "1st"), "sec-1"},
        {"the nested section's own start tag", edit("<section id=\"sec-1-1\">", "<section id=\"sec-1-1\" class=\"k\">"),
         "sec-1"},
        {"a paragraph added to the last section", edit("<p>second</p>", "<p>second</p><p>third</p>"), "sec-2"},
        {"two sections at once", edit("first", "1st").replace(two_sections.find("second") + 3, 6, "ond!!"),
         std::nullopt},
        {"a section's id", edit("id=\"sec-2\"", "id=\"sec-3\""), std::nullopt},
        {"text in a comment between sections", edit("sec-9", "sec-8"), std::nullopt},
        {"a section added", two_sections + "<section id=\"sec-3\"></section>", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string old_page = page(two_sections);
        const std::string new_page = page(c.edited);
        const auto found = fragment(old_page, new_page);
        ASSERT_EQ(found.has_value(), c.id.has_value());
        if (!found) continue;
        EXPECT_EQ(found->id, *c.id);
        expect_rebuilds(old_page, new_page, *found);
    }
}

TEST(PageFragmentTest, NothingToSwap) {
    const std::string base = page(two_sections);
    const std::vector<render::SectionSpan> base_sections = sections_of(base);
    std::string edited = base;
    edited.replace(edited.find("second"), 6, "2nd");
    const std::vector<render::SectionSpan> edited_sections = sections_of(edited);
    const std::vector<render::SectionSpan> none;
    // Equal pages; a change in the head; an id written twice.
    EXPECT_EQ(fragment(base, base), std::nullopt);
    std::string head_edit = base;
    head_edit.replace(head_edit.find("<title>T"), 8, "<title>U");
    EXPECT_EQ(fragment(base, head_edit), std::nullopt);
    const std::string twice = page(two_sections + "<div id=\"sec-2\"></div>");
    std::string twice_edited = twice;
    twice_edited.replace(twice_edited.find("second"), 6, "2nd");
    EXPECT_EQ(fragment(twice, twice_edited), std::nullopt);
    // Sections the renderer could not place.
    EXPECT_EQ(changed_fragment({base, none}, {edited, none}), std::nullopt);
    EXPECT_EQ(changed_fragment({base, base_sections}, {edited, none}), std::nullopt);
    EXPECT_NE(changed_fragment({base, base_sections}, {edited, edited_sections}), std::nullopt);
    // A paragraph, which a browser may close early, is not swapped even as a section's element.
    const std::string old_p = page("<p id=\"p1\">a</p>");
    const std::string new_p = page("<p id=\"p1\">b</p>");
    const std::vector<render::SectionSpan> p_span{{"p1", page_head.size(), page_head.size() + 16}};
    EXPECT_EQ(changed_fragment({old_p, p_span}, {new_p, p_span}), std::nullopt);
}

// Random edits of the text of `base`: whatever the edit, a fragment, when
// there is one, turns the old page into the new one and names an element
// found once in each. Gives how many edits were sent as fragments.
int expect_fragments_rebuild(const std::string& base, unsigned seed) {
    const std::string alphabet = "/=\"' abcdiopsx-!";
    std::mt19937 random(seed);
    int fragments = 0;
    for (int round = 0; round < 2000; ++round) {
        std::string edited = base;
        const int edits = 1 + static_cast<int>(random() % 3);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = random() % (edited.size() + 1);
            if (random() % 2 == 0 && at < edited.size() && edited[at] != '<' && edited[at] != '>')
                edited.erase(at, 1);
            else
                edited.insert(at, 1, alphabet[random() % alphabet.size()]);
        }
        const auto found = fragment(base, edited);
        if (!found) continue;
        ++fragments;
        expect_rebuilds(base, edited, *found);
        EXPECT_EQ(found->html.find("id=\"" + found->id + "\""), found->html.find("id="));
    }
    return fragments;
}

TEST(PageFragmentTest, AnyFragmentRebuildsTheNewPage) {
    const std::string base = page(two_sections + "<div id=\"d\"><br><p>x &lt; y</p></div>");
    EXPECT_GT(expect_fragments_rebuild(base, 20261214), 100);  // the edits inside sections are sent as fragments
}

// Pages are compared in blocks of a few hundred bytes: edits in long sections
// fall on every side of a block's edge.
TEST(PageFragmentTest, AnyFragmentRebuildsALongPage) {
    const std::string filler = "<p>" + std::string(700, 'p') + "</p>";
    const std::string base =
        page("<section id=\"sec-1\"><h2>One</h2>" + filler + "<section id=\"sec-1-1\"><p>inner</p>" + filler +
             "</section>" + filler + "</section><section id=\"sec-2\">" + filler + "</section>");
    EXPECT_GT(expect_fragments_rebuild(base, 1214), 1000);
}

}  // namespace
}  // namespace vellumo::cli::serve
