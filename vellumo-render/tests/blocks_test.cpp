/*
 * Tests how render_node fills each block template from a node and a RenderConfig. No images are
 * read, so figures keep their references. Helpers build the expected markup by hand, so each test
 * pins the exact output of the built-in templates. Other tests swap in a small pipe-separated
 * template to show which placeholders a block fills and in what order. Switching a component off
 * in config.components silences its block, and for a section it leaves the children unwrapped.
 * heading_level, render_list_item, render_table_markup and unicode_lowercase also get table-driven
 * tests of their own.
 */
#include "blocks.hpp"
#include "unicode_lowercase.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vellumo/test_support/trees.hpp"

namespace vellumo::render {
namespace {

using ast::Node;
using ast::NodeList;
using test_support::list_item;
using test_support::paragraph;
using test_support::section_with_id;

// No image was read, so figure images keep their references.
const ImageFiles no_images;

// Uses the built-in templates. A default RenderConfig, as the tests show, renders every block.
std::string render(const Node& node, const RenderConfig& config = {}) {
    return render_node(node, builtin_templates(), config, no_images);
}

// Uses custom templates with a default config; the placeholder-order tests rely on it.
std::string render_with(const Node& node, const TemplateSet& templates) {
    return render_node(node, templates, RenderConfig{}, no_images);
}

// Sets only the named entry in components to false and leaves every other name out of the map.
RenderConfig with_component_off(const std::string& name) {
    RenderConfig config;
    config.components[name] = false;
    return config;
}

// Copies builtin_section with every placeholder filled, so tests can compare whole strings. The
// content keeps the template's four-space indent.
std::string section_markup(const std::string& level, const std::string& anchor, const std::string& hlevel,
                           const std::string& number, const std::string& title, const std::string& content) {
    return "<section class=\"vlm-section lvl-" + level + "\" id=\"" + anchor + "\">\n  <h" + hlevel +
           " class=\"vlm-section-title\">\n    <span class=\"vlm-secnum\">" + number +
           "</span>\n    <span class=\"vlm-title\">" + title + "</span>\n  </h" + hlevel +
           ">\n  <div class=\"vlm-section-body\">\n    " + content + "\n  </div>\n</section>";
}

// Levels 1 to 4 give heading n+1. Level 0 and every level checked from 5 up to 255 give 6.
TEST(HeadingLevel, LevelsOneToFourShiftByOneAndTheRestUseH6) {
    const unsigned expected[] = {6, 2, 3, 4, 5, 6, 6, 6};
    for (unsigned level = 0; level < 8; ++level) EXPECT_EQ(heading_level(level), expected[level]) << level;
    EXPECT_EQ(heading_level(255), 6u);
}

TEST(RenderNode, SectionFillsTheSectionTemplate) {
    const Node node = section_with_id("1", "Intro", 1, "sec-1", {paragraph("p", "Hi")});
    EXPECT_EQ(render(node), section_markup("1", "sec-1", "2", "1", "Intro", "<p class=\"vlm-paragraph\">Hi</p>"));
}

// Level 7 keeps its own class, lvl-7, while its heading stays at h6.
TEST(RenderNode, SectionHeadingLevelAndClassFollowTheLevel) {
    const struct {
        std::uint8_t level;
        const char* hlevel;
    } cases[] = {{0, "6"}, {1, "2"}, {2, "3"}, {3, "4"}, {4, "5"}, {5, "6"}, {7, "6"}};
    for (const auto& c : cases) {
        const std::string level = std::to_string(c.level);
        EXPECT_EQ(render(section_with_id("9", "T", c.level, "s")), section_markup(level, "s", c.hlevel, "9", "T", ""))
            << level;
    }
}

// The cases cover four rules. An id wins over the number and title. An empty id falls back to
// them. A non-ASCII title drops out of the anchor but is shown unchanged. The title text is
// HTML-escaped while the anchor comes from the id.
TEST(RenderNode, SectionAnchorNumberAndTitle) {
    const struct {
        ast::SectionNode section;
        std::string anchor;
        std::string number;
        std::string title;
    } cases[] = {
        {section_with_id("1.2", "Scope", 2, "sec-1-2"), "sec-1-2", "1.2", "Scope"},
        {section_with_id("2.3", "Usage Notes", 2, ""), "2-3-usage-notes", "2.3", "Usage Notes"},
        {section_with_id("2.3", "\u00c4\u00f6", 2, ""), "2-3", "2.3", "\u00c4\u00f6"},
        {section_with_id("1.", "Purpose", 1, ""), "1-purpose", "1.", "Purpose"},
        {section_with_id("1", "Q&A <now>", 1, "s"), "s", "1", "Q&amp;A &lt;now&gt;"},
    };
    for (const auto& c : cases) {
        // Only levels 1 and 2 appear here, which give h2 and h3.
        EXPECT_EQ(render(c.section), section_markup(std::to_string(c.section.level), c.anchor,
                                                    c.section.level == 1 ? "2" : "3", c.number, c.title, ""))
            << c.section.title;
    }
}

// A '{' in text is written as &#123;, so a title reading {CONTENT} is not taken for the
// placeholder when the body is filled in after it.
TEST(RenderNode, SectionTitleCannotInjectAPlaceholder) {
    const Node node = section_with_id("1", "{CONTENT}", 1, "s", {paragraph("p", "body")});
    EXPECT_EQ(render(node),
              section_markup("1", "s", "2", "1", "&#123;CONTENT}", "<p class=\"vlm-paragraph\">body</p>"));
}

TEST(RenderNode, SectionPairsAreAppliedInOrder) {
    TemplateSet templates = builtin_templates();
    templates.section = "{LEVEL}|{ANCHOR}|{HLEVEL}|{SECNUM}|{TITLE}|{CONTENT}";
    // {CONTENT} comes last, so the paragraph template's own placeholders survive.
    templates.paragraph = "[{TITLE}{LEVEL}]";
    // Level 3 gives heading level 4, which shows up as the third field.
    EXPECT_EQ(render_with(section_with_id("3", "T", 3, "x", {paragraph("p", "a")}), templates),
              "3|x|4|3|T|[{TITLE}{LEVEL}]");
}

// With section switched off, both the outer and the nested section lose their wrappers. The three
// paragraphs are joined with nothing between them.
TEST(RenderNode, SectionSwitchedOffShowsItsChildrenUnwrapped) {
    const Node node =
        section_with_id("1", "Intro", 1, "s",
                        {paragraph("p", "a"), section_with_id("1.1", "Inner", 2, "t", {paragraph("p", "b")}),
                         paragraph("p", "c")});
    EXPECT_EQ(render(node, with_component_off("section")),
              "<p class=\"vlm-paragraph\">a</p><p class=\"vlm-paragraph\">b</p><p class=\"vlm-paragraph\">c</p>");
}

TEST(RenderNode, NestedSectionIsRenderedInPlace) {
    const Node node = section_with_id("1", "A", 1, "a", {section_with_id("1.1", "B", 2, "b")});
    EXPECT_EQ(render(node), section_markup("1", "a", "2", "1", "A", section_markup("2", "b", "3", "1.1", "B", "")));
}

// With more than one line, the first line is wrapped in strong and each line feed becomes <br/>
// followed by the line feed. An empty first line still gets an empty strong pair. A single line
// stays plain, and an empty text gives an empty paragraph.
TEST(RenderNode, ParagraphBoldsTheFirstOfSeveralLines) {
    const struct {
        std::string text;
        std::string expected_content;
    } cases[] = {
        {"One line.", "One line."},
        {"First\nsecond", "<strong>First</strong><br/>\nsecond"},
        {"First\nsecond\nthird", "<strong>First</strong><br/>\nsecond<br/>\nthird"},
        {"\nafter an empty first line", "<strong></strong><br/>\nafter an empty first line"},
        {"a < b & {SCRIPTS}", "a &lt; b &amp; &#123;SCRIPTS}"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(render(paragraph("p", c.text)), "<p class=\"vlm-paragraph\">" + c.expected_content + "</p>")
            << c.text;
    }
}

// A bare URL becomes a link that opens in a new tab, and the sentence's final dot is left outside
// the link.
TEST(RenderNode, ParagraphTextIsRenderedInline) {
    EXPECT_EQ(render(paragraph("p", "See https://example.com/a.")),
              "<p class=\"vlm-paragraph\">See <a href=\"https://example.com/a\" target=\"_blank\" "
              "rel=\"noopener noreferrer\">https://example.com/a</a>.</p>");
}

// strong wraps only the first line of the item. Child items always form a plain bullet list whose
// items are never strong, even under a strong parent. Each li ends with a line feed.
TEST(RenderListItem, StrongFlagAndNesting) {
    const struct {
        const char* name;
        ast::ListItemNode item;
        bool strong;
        std::string expected;
    } cases[] = {
        {"plain", list_item("a"), false, "<li>a</li>\n"},
        {"strong single line", list_item("a"), true, "<li><strong>a</strong></li>\n"},
        {"two lines, strong", list_item("a\nb"), true, "<li><strong>a</strong><br/>\nb</li>\n"},
        {"two lines, plain", list_item("a\nb"), false, "<li>a<br/>\nb</li>\n"},
        {"nested items are a plain bullet list", list_item("a", {list_item("b"), list_item("c\nd")}), true,
         "<li><strong>a</strong>\n<ul class=\"vlm-list vlm-bullet-list\">\n<li>b</li>\n<li>c<br/>\nd</li>\n"
         "</ul>\n</li>\n"},
        {"two levels of nesting", list_item("a", {list_item("b", {list_item("c")})}), false,
         "<li>a\n<ul class=\"vlm-list vlm-bullet-list\">\n<li>b\n<ul class=\"vlm-list vlm-bullet-list\">\n"
         "<li>c</li>\n</ul>\n</li>\n</ul>\n</li>\n"},
        {"escaped", list_item("x & y"), false, "<li>x &amp; y</li>\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(render_list_item(c.item, c.strong), c.expected) << c.name;
}

// An item with children is bold and a leaf is not. The blank line before </ul> comes from the
// items ending in a line feed, followed by the template's own line feed.
TEST(RenderNode, BulletItemsWithNestedItemsAreBold) {
    const Node list = ast::BulletList{{list_item("parent", {list_item("child")}), list_item("leaf")}, "ul"};
    EXPECT_EQ(render(list),
              "<ul class=\"vlm-list vlm-bullet-list\">\n<li><strong>parent</strong>\n"
              "<ul class=\"vlm-list vlm-bullet-list\">\n<li>child</li>\n</ul>\n</li>\n<li>leaf</li>\n\n</ul>");
}

// Ordered items stay plain even when they have children, and those children still nest in a ul.
TEST(RenderNode, OrderedItemsAreNeverBoldAndNestAsBullets) {
    const Node list = ast::OrderedList{{list_item("parent", {list_item("child")}), list_item("two\nlines")}, "ol"};
    EXPECT_EQ(render(list),
              "<ol class=\"vlm-list vlm-ordered-list\">\n<li>parent\n"
              "<ul class=\"vlm-list vlm-bullet-list\">\n<li>child</li>\n</ul>\n</li>\n<li>two<br/>\nlines</li>\n"
              "\n</ol>");
}

// Switching list_item off empties the items but keeps the list wrapper. A lone item renders to
// nothing.
TEST(RenderNode, ListItemSwitchOffLeavesAnEmptyList) {
    const RenderConfig config = with_component_off("list_item");
    EXPECT_EQ(render(ast::BulletList{{list_item("a")}, "ul"}, config),
              "<ul class=\"vlm-list vlm-bullet-list\">\n\n</ul>");
    EXPECT_EQ(render(ast::OrderedList{{list_item("a")}, "ol"}, config),
              "<ol class=\"vlm-list vlm-ordered-list\">\n\n</ol>");
    EXPECT_EQ(render(list_item("a"), config), "");
}

// The list fills {ITEMS} and leaves {CONTENT} empty.
TEST(RenderNode, ListPairsAreAppliedInOrder) {
    TemplateSet templates = builtin_templates();
    templates.list = "{TAG}|{LIST_CLASS}|{ITEMS}|{CONTENT}";
    EXPECT_EQ(render_with(ast::OrderedList{{list_item("a")}, "ol"}, templates), "ol|vlm-ordered-list|<li>a</li>\n|");
}

// A list item rendered on its own, outside any list, is strong.
TEST(RenderNode, ListItemNodeIsStrong) { EXPECT_EQ(render(list_item("a")), "<li><strong>a</strong></li>\n"); }

// A cover produces no markup of its own.
TEST(RenderNode, CoverRendersNothing) { EXPECT_EQ(render(ast::Cover{"layout", {{"k", "v"}}, "c"}), ""); }

// A missing alt gives an empty alt attribute. A missing width and caption leave nothing, so the
// caption line holds only its indent. The & in the src is escaped.
TEST(RenderNode, FigureWithoutOptionalFields) {
    const Node figure = ast::FigureNode{"img/a&b.png", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "f"};
    EXPECT_EQ(render(figure),
              "<figure class=\"vlm-figure\">\n  <img class=\"vlm-figure-img\" src=\"img/a&amp;b.png\" alt=\"\"/>\n"
              "  \n</figure>");
}

// The width becomes an inline max-width style and the caption a figcaption element. Quotes in alt
// become &quot;.
TEST(RenderNode, FigureWithEveryField) {
    const Node figure = ast::FigureNode{"https://x.test/p.png", "An \"alt\"", "Cap <1>", "56%", std::nullopt, "f"};
    EXPECT_EQ(render(figure),
              "<figure class=\"vlm-figure\">\n  <img class=\"vlm-figure-img\" src=\"https://x.test/p.png\" "
              "alt=\"An &quot;alt&quot;\" style=\"max-width:56%;\"/>\n"
              "  <figcaption class=\"vlm-figure-caption\">Cap &lt;1&gt;</figcaption>\n</figure>");
}

// The FIGURE_ placeholders hold the escaped values alone, while {CAPTION} holds the whole
// figcaption element. Every placeholder is empty when its field is absent.
TEST(RenderNode, FigurePairsAreAppliedInOrder) {
    TemplateSet templates = builtin_templates();
    templates.figure = "{SRC}|{ALT}|{WIDTH_ATTR}|{CAPTION}|{FIGURE_SRC}|{FIGURE_ALT}|{FIGURE_CAPTION}";
    const Node with_all = ast::FigureNode{"data:x", "A", "C", "1px", std::nullopt, "f"};
    EXPECT_EQ(render_with(with_all, templates),
              "data:x|A| style=\"max-width:1px;\"|<figcaption class=\"vlm-figure-caption\">C</figcaption>|data:x|A|C");
    const Node bare = ast::FigureNode{"", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "f"};
    EXPECT_EQ(render_with(bare, templates), "||||||");
}

// No language becomes "plain", but an empty language stays empty. Content is only escaped, so URLs
// are not linked and line feeds stay as they are.
TEST(RenderNode, CodeBlock) {
    const struct {
        const char* name;
        ast::CodeBlockNode code;
        std::string expected;
    } cases[] = {
        {"no language means plain",
         {std::nullopt, "x", std::nullopt, std::nullopt, "c"},
         "<div class=\"vlm-codeblock\">\n  \n  <pre class=\"vlm-pre\"><code class=\"vlm-code language-plain\">x"
         "</code></pre>\n</div>"},
        {"an empty language stays empty",
         {"", "x", std::nullopt, std::nullopt, "c"},
         "<div class=\"vlm-codeblock\">\n  \n  <pre class=\"vlm-pre\"><code class=\"vlm-code language-\">x"
         "</code></pre>\n</div>"},
        {"content is escaped only",
         {"yaml", "a: <b>\n  c: https://x.test {CODE}\n", "Cap & co", std::nullopt, "c"},
         "<div class=\"vlm-codeblock\">\n  <div class=\"vlm-codeblock-caption\">Cap &amp; co</div>\n"
         "  <pre class=\"vlm-pre\"><code class=\"vlm-code language-yaml\">a: &lt;b&gt;\n  c: https://x.test "
         "&#123;CODE}\n</code></pre>\n</div>"},
    };
    for (const auto& c : cases) EXPECT_EQ(render(c.code), c.expected) << c.name;
}

TEST(RenderNode, CodeBlockPairsAreAppliedInOrder) {
    TemplateSet templates = builtin_templates();
    templates.code_block = "{CAPTION}|{LANGUAGE}|{CONTENT}|{CODE}";
    const Node code = ast::CodeBlockNode{"c<", "a&b", std::nullopt, std::nullopt, "c"};
    // The language is escaped too, and {CODE} repeats the escaped content that {CONTENT} got.
    EXPECT_EQ(render_with(code, templates), "|c&lt;|a&amp;b|a&amp;b");
}

ast::TableNode table(std::string data_source, std::optional<std::vector<std::string>> columns = std::nullopt) {
    return ast::TableNode{std::move(data_source), std::nullopt, std::move(columns), std::nullopt, "t"};
}

// Cells split at every comma, with no quoting, and are trimmed; blank lines are skipped. Without
// columns, rows are padded to the widest row, and an empty source still gives one empty cell. With
// columns, every row is cut or padded to their count, and having no rows gives one cell spanning
// them, at least one wide.
TEST(RenderTableMarkup, RowsAndColumns) {
    using Columns = std::vector<std::string>;
    const struct {
        const char* name;
        ast::TableNode table;
        std::string expected;
    } cases[] = {
        {"no columns, no rows", table(""),
         "<table class=\"vlm-table-inner\"><tbody><tr><td></td></tr></tbody></table>"},
        {"rows padded to the widest row", table("a\nb,c,d\ne,f"),
         "<table class=\"vlm-table-inner\"><tbody><tr><td>a</td><td></td><td></td></tr>"
         "<tr><td>b</td><td>c</td><td>d</td></tr><tr><td>e</td><td>f</td><td></td></tr></tbody></table>"},
        {"two columns drop the surplus cell", table("a\nb,c,d\ne,f", Columns{"X", "Y"}),
         "<table class=\"vlm-table-inner\"><thead><tr><th>X</th><th>Y</th></tr></thead><tbody>"
         "<tr><td>a</td><td></td></tr><tr><td>b</td><td>c</td></tr><tr><td>e</td><td>f</td></tr></tbody></table>"},
        {"columns and only blank lines", table("\n  \n\t\n", Columns{"X", "Y"}),
         "<table class=\"vlm-table-inner\"><thead><tr><th>X</th><th>Y</th></tr></thead><tbody>"
         "<tr><td colspan=\"2\"></td></tr></tbody></table>"},
        {"empty columns and no rows", table("", Columns{}),
         "<table class=\"vlm-table-inner\"><thead><tr></tr></thead><tbody><tr><td colspan=\"1\"></td></tr>"
         "</tbody></table>"},
        {"empty columns and rows", table("a,b\nc", Columns{}),
         "<table class=\"vlm-table-inner\"><thead><tr></tr></thead><tbody><tr></tr><tr></tr></tbody></table>"},
        {"surrounding spaces and a trailing comma", table("  a , b ,\n"),
         "<table class=\"vlm-table-inner\"><tbody><tr><td>a</td><td>b</td><td></td></tr></tbody></table>"},
        {"carriage returns and blank lines", table("a,b\r\n\r\nc,d\r\n"),
         "<table class=\"vlm-table-inner\"><tbody><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr>"
         "</tbody></table>"},
        {"no quoting and escaped cells", table("\"a,b\",<c>&"),
         "<table class=\"vlm-table-inner\"><tbody><tr><td>&quot;a</td><td>b&quot;</td><td>&lt;c&gt;&amp;</td></tr>"
         "</tbody></table>"},
        {"escaped headings", table("1", Columns{"A&B"}),
         "<table class=\"vlm-table-inner\"><thead><tr><th>A&amp;B</th></tr></thead><tbody><tr><td>1</td></tr>"
         "</tbody></table>"},
    };
    for (const auto& c : cases) EXPECT_EQ(render_table_markup(c.table), c.expected) << c.name;
}

TEST(RenderNode, TableFillsTheTableTemplate) {
    ast::TableNode node = table("a,b");
    node.caption = "Rows & cells";
    EXPECT_EQ(render(node),
              "<div class=\"vlm-table\">\n  <div class=\"vlm-table-caption\">Rows &amp; cells</div>\n"
              "  <div class=\"vlm-table-scroll\">\n    <table class=\"vlm-table-inner\"><tbody><tr><td>a</td>"
              "<td>b</td></tr></tbody></table>\n  </div>\n</div>");
    TemplateSet templates = builtin_templates();
    // {DATA_SOURCE} holds the raw source, escaped and with its line feed kept.
    templates.table = "{CAPTION}|{TABLE}|{DATA_SOURCE}";
    EXPECT_EQ(render_with(table("<a>\n"), templates),
              "|<table class=\"vlm-table-inner\"><tbody><tr><td>&lt;a&gt;</td></tr></tbody></table>|&lt;a&gt;\n");
}

ast::AdmonitionNode admonition(std::string level, std::optional<ast::RenderHints> hints = std::nullopt,
                               NodeList children = {}) {
    return ast::AdmonitionNode{std::move(level), std::move(children), std::move(hints), "a"};
}

std::string admonition_markup(const std::string& level, const std::string& title, const std::string& content) {
    return "<aside class=\"vlm-admonition vlm-admonition-" + level + "\">\n  <div class=\"vlm-admonition-title\">" +
           title + "</div>\n  <div class=\"vlm-admonition-body\">" + content + "</div>\n</aside>";
}

// The class is the level, Unicode-lowercased and escaped. The title is a text "title" hint,
// trimmed. It falls back to the level as written when the hint is blank, not text, or missing.
TEST(RenderNode, AdmonitionLevelAndTitle) {
    const struct {
        const char* name;
        ast::AdmonitionNode node;
        std::string level_class;
        std::string title;
    } cases[] = {
        {"level as title", admonition("WARNING"), "warning", "WARNING"},
        {"text title hint, trimmed", admonition("note", ast::RenderHints{{"title", "  Heads up  "}}), "note",
         "Heads up"},
        {"blank title hint", admonition("note", ast::RenderHints{{"title", " \t "}}), "note", "note"},
        {"non-text title hint", admonition("note", ast::RenderHints{{"title", 3}}), "note", "note"},
        {"empty hints", admonition("Tip", ast::RenderHints{}), "tip", "Tip"},
        {"escaped level and title", admonition("A&B", ast::RenderHints{{"title", "<T>"}}), "a&amp;b", "&lt;T&gt;"},
        {"Unicode lowercase", admonition("\u00c4RGER"), "\u00e4rger", "\u00c4RGER"},
    };
    for (const auto& c : cases) EXPECT_EQ(render(c.node), admonition_markup(c.level_class, c.title, "")) << c.name;
}

TEST(RenderNode, AdmonitionRendersItsChildren) {
    const Node node = admonition("info", std::nullopt, {paragraph("p", "a"), paragraph("p", "b\nc")});
    EXPECT_EQ(render(node), admonition_markup("info", "info",
                                              "<p class=\"vlm-paragraph\">a</p><p class=\"vlm-paragraph\">"
                                              "<strong>b</strong><br/>\nc</p>"));
}

TEST(RenderNode, AdmonitionPairsAreAppliedInOrder) {
    TemplateSet templates = builtin_templates();
    templates.admonition = "{LEVEL}|{CONTENT}|{TITLE}";
    // {TITLE} comes after {CONTENT}, so a child template's {TITLE} gets the admonition's title.
    templates.paragraph = "[{TITLE}]";
    // {LEVEL} gets the lowercased level, while the title keeps "Note" as written.
    EXPECT_EQ(render_with(admonition("Note", std::nullopt, {paragraph("p", "x")}), templates), "note|[Note]|Note");
}

// Every block renders something by default and nothing with its own component off. Switching off a
// different component, header, leaves it untouched.
TEST(RenderNode, EachSwitchSilencesItsBlock) {
    const struct {
        const char* component;
        Node node;
    } cases[] = {
        {"paragraph", paragraph("p", "a")},
        {"bullet_list", ast::BulletList{{list_item("a")}, "ul"}},
        {"ordered_list", ast::OrderedList{{list_item("a")}, "ol"}},
        {"list_item", list_item("a")},
        {"figure", ast::FigureNode{"a.png", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "f"}},
        {"code_block", ast::CodeBlockNode{std::nullopt, "x", std::nullopt, std::nullopt, "c"}},
        {"table", table("a")},
        {"admonition", admonition("note", std::nullopt, {paragraph("p", "a")})},
    };
    for (const auto& c : cases) {
        EXPECT_NE(render(c.node), "") << c.component;
        EXPECT_EQ(render(c.node, with_component_off(c.component)), "") << c.component;
        // Switching off some other component does not touch this block.
        EXPECT_NE(render(c.node, with_component_off("header")), "") << c.component;
    }
}

// The cases cover ASCII, Latin-1, alternating case pairs, title-case digraphs, the one-to-two
// mapping of U+0130, final sigma, Cyrillic, letterlike symbols and supplementary planes.
// Characters with no lowercase form stay as they are.
TEST(UnicodeLowercase, MapsEveryScript) {
    const struct {
        std::string input;
        std::string expected;
    } cases[] = {
        {"WARNING", "warning"},
        {"note-1_X", "note-1_x"},
        {"\u00c0\u00c9\u00ce\u00d8\u00de", "\u00e0\u00e9\u00ee\u00f8\u00fe"},
        {"\u00d7\u00df", "\u00d7\u00df"},              // multiplication sign, sharp s
        {"\u0100\u0101\u0178", "\u0101\u0101\u00ff"},  // alternating pairs, Y with diaeresis
        {"\u01c4\u01c5\u01c6", "\u01c6\u01c6\u01c6"},  // DZ with caron, title case included
        {"\u0130", "i\u0307"},                         // capital I with dot above
        {"\u03a3\u0391\u03a3", "\u03c3\u03b1\u03c2"},  // final sigma at the end of the word
        {"\u041f\u0420\u0418\u0412\u0415\u0422", "\u043f\u0440\u0438\u0432\u0435\u0442"},
        {"\u1e9e\u2126\u212a", "\u00df\u03c9k"},           // capital sharp s, Ohm, Kelvin
        {"\U00010400\U0001e900", "\U00010428\U0001e922"},  // Deseret, Adlam
        {"\u65e5\u672c", "\u65e5\u672c"},
    };
    for (const auto& c : cases) EXPECT_EQ(unicode_lowercase(c.input), c.expected) << c.input;
}

}  // namespace
}  // namespace vellumo::render
