// Which element of a page the live preview can swap for an edit: the
// innermost container with a unique id around every difference.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "serve/page_fragment.hpp"

namespace vellumo::cli::serve {
namespace {

const std::string page_head = "<!DOCTYPE html>\n<html><head><title>T</title><style>p > a { x: '<section>' }</style>"
                              "</head><body><main>";
const std::string page_tail = "</main></body></html>\n";

std::string page(const std::string& body) { return page_head + body + page_tail; }

const std::string two_sections =
    "<section id=\"sec-1\"><h2>One</h2><p class=\"p\">first</p>"
    "<section id=\"sec-1-1\"><p>inner <a href=\"x.html\">link</a></p><img src=\"a.png\" alt=\"a > b\"></section>"
    "</section><!-- <section id=\"sec-9\"> --><section id=\"sec-2\"><p>second</p></section>";

struct Case {
    const char* what;
    std::string edited;                // `two_sections` after the edit
    std::optional<std::string> id;     // the element swapped, if any
};

TEST(PageFragmentTest, TheInnermostContainerWithAnIdAroundTheEdit) {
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string old_page = page(two_sections);
        const std::string new_page = page(c.edited);
        const auto fragment = changed_fragment(old_page, new_page);
        ASSERT_EQ(fragment.has_value(), c.id.has_value());
        if (!fragment) continue;
        EXPECT_EQ(fragment->id, *c.id);
        // Putting the fragment in place of the old element gives the new page.
        const std::string start = "<section id=\"" + *c.id + "\"";
        const std::size_t at = old_page.find(start);
        const std::size_t new_at = new_page.find(start);
        ASSERT_NE(new_at, std::string::npos);
        EXPECT_EQ(new_page.substr(new_at, fragment->html.size()), fragment->html);
        const std::size_t old_size = old_page.size() - (new_page.size() - fragment->html.size());
        EXPECT_EQ(old_page.substr(0, at) + fragment->html + old_page.substr(at + old_size), new_page);
    }
}

TEST(PageFragmentTest, NothingToSwap) {
    const std::string base = page(two_sections);
    // Equal pages; a change in the head; an id written twice; a paragraph (which
    // a browser may close early) is not swapped even with an id.
    EXPECT_EQ(changed_fragment(base, base), std::nullopt);
    std::string head_edit = base;
    head_edit.replace(head_edit.find("<title>T"), 8, "<title>U");
    EXPECT_EQ(changed_fragment(base, head_edit), std::nullopt);
    const std::string twice = page(two_sections + "<div id=\"sec-2\"></div>");
    std::string twice_edited = twice;
    twice_edited.replace(twice_edited.find("second"), 6, "2nd");
    EXPECT_EQ(changed_fragment(twice, twice_edited), std::nullopt);
    EXPECT_EQ(changed_fragment(page("<p id=\"p1\">a</p>"), page("<p id=\"p1\">b</p>")), std::nullopt);
    // Markup the scanner cannot follow to the end: an unterminated comment.
    EXPECT_EQ(changed_fragment(page("<div id=\"d\">a</div><!-- x"), page("<div id=\"d\">b</div><!-- x")),
              std::nullopt);
}

TEST(PageFragmentTest, TheOldPageMustCloseTheElementAtTheSamePlace) {
    // The old page's section holds an unclosed div, so its element is not the
    // new page's: no fragment.
    const std::string old_page = page("<section id=\"s\"><div>a</section>");
    const std::string new_page = page("<section id=\"s\"><div>a</div></section>");
    EXPECT_EQ(changed_fragment(old_page, new_page), std::nullopt);
}

// Random edits of a page with nested sections, comments, raw text and void
// elements: whatever the edit, a fragment, when there is one, turns the old
// page into the new one and names an element found once in each.
TEST(PageFragmentTest, AnyFragmentRebuildsTheNewPage) {
    const std::string base = page(two_sections + "<div id=\"d\"><br><p>x &lt; y</p><script>if (a < b) {}</script></div>");
    const std::string alphabet = "<>/=\"' abcdiopsx-!";
    std::mt19937 random(20261214);
    int fragments = 0;
    for (int round = 0; round < 2000; ++round) {
        std::string edited = base;
        const int edits = 1 + static_cast<int>(random() % 3);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = random() % (edited.size() + 1);
            if (random() % 2 == 0 && at < edited.size())
                edited.erase(at, 1 + random() % 3);
            else
                edited.insert(at, 1, alphabet[random() % alphabet.size()]);
        }
        const auto fragment = changed_fragment(base, edited);
        if (!fragment) continue;
        ++fragments;
        const std::size_t new_at = edited.find(fragment->html);
        ASSERT_NE(new_at, std::string::npos) << edited;
        const std::size_t old_size = base.size() - (edited.size() - fragment->html.size());
        EXPECT_EQ(base.substr(0, new_at) + fragment->html + base.substr(new_at + old_size), edited) << edited;
        EXPECT_EQ(fragment->html.find("id=\"" + fragment->id + "\""), fragment->html.find("id="));
    }
    EXPECT_GT(fragments, 100);  // the edits inside sections are sent as fragments
}

}  // namespace
}  // namespace vellumo::cli::serve
