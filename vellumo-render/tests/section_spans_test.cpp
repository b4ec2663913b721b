// Where the renderer reports each section's element in the page it returns.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page.hpp"
#include "templates.hpp"
#include "vellumo/render.hpp"

namespace vellumo::render {
namespace {

ast::SectionNode section(const std::string& number, const std::string& id, std::uint8_t level, ast::NodeList children) {
    return ast::SectionNode{number, "Title", level, std::move(children), id, {}, {}, {}};
}

// Section 1 (a paragraph, section 1.1), section 2.
ast::Document two_sections(const std::string& paragraph) {
    ast::Document document;
    document.title = "T";
    document.children.push_back(
        section("1.", "sec-1", 1,
                {ast::Paragraph{paragraph, "p"}, section("1.1", "sec-1-1", 2, {ast::Paragraph{"in", "q"}})}));
    document.children.push_back(section("2.", "sec-2", 1, {}));
    return document;
}

std::vector<std::string> ids(const std::vector<SectionSpan>& spans) {
    std::vector<std::string> out;
    for (const SectionSpan& span : spans) out.push_back(span.id);
    return out;
}

TEST(SectionSpans, EachSectionsElementInDocumentOrder) {
    struct Case {
        const char* name;
        std::string section_template;
        std::string element_start;  // how each element begins, before its id
        std::string element_end;
    };
    const Case cases[] = {
        {"the built-in template", builtin_templates().section, "<section class=\"vlm-section lvl-", "</section>"},
        {"white space around the element is not part of it", "\n  <div id=\"{ANCHOR}\">{CONTENT}</div>\n\n",
         "<div id=\"", "</div>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderInputs inputs;
        inputs.templates = builtin_templates();
        inputs.templates.section = c.section_template;
        std::vector<SectionSpan> spans;
        const std::string page = render_html(two_sections("text"), inputs, spans).value();
        EXPECT_EQ(page, render_html(two_sections("text"), inputs).value());
        ASSERT_EQ(ids(spans), (std::vector<std::string>{"sec-1", "sec-1-1", "sec-2"}));
        for (const SectionSpan& span : spans) {
            const std::string_view element = std::string_view(page).substr(span.begin, span.end - span.begin);
            EXPECT_TRUE(element.starts_with(c.element_start)) << element;
            EXPECT_NE(element.find("id=\"" + span.id + "\""), std::string_view::npos) << element;
            EXPECT_TRUE(element.ends_with(c.element_end)) << element;
        }
        // The inner section lies inside the first, the second after it.
        EXPECT_LT(spans[0].begin, spans[1].begin);
        EXPECT_LT(spans[1].end, spans[0].end);
        EXPECT_LE(spans[0].end, spans[2].begin);
    }
}

// A block template that names a placeholder of the page leaves it in the
// body, where the page replaces it after the sections were rendered, which
// moves them: their places are not reported.
TEST(SectionSpans, NoneWhereThePageChangedTheBodyAfterwards) {
    RenderInputs inputs;
    inputs.templates = builtin_templates();
    inputs.templates.paragraph = "<p>{TEXT}{CSS}</p>";
    std::vector<SectionSpan> spans{{"stale", 1, 2}};
    const std::string page = render_html(two_sections("text"), inputs, spans).value();
    EXPECT_NE(page.find("<p>text</p>"), std::string::npos);
    EXPECT_TRUE(spans.empty());
}

TEST(SectionSpans, NoneWithoutSectionElements) {
    RenderInputs inputs;
    inputs.templates = builtin_templates();
    inputs.config.components["section"] = false;
    std::vector<SectionSpan> spans;
    const std::string page = render_html(two_sections("text"), inputs, spans).value();
    EXPECT_EQ(page.find("<section class=\"vlm-section"), std::string::npos);
    EXPECT_TRUE(spans.empty());
}

}  // namespace
}  // namespace vellumo::render
