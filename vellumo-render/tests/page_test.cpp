/*
 * These tests cover the page helpers and how render_document combines them. expand_header_text
 * replaces a text only when the whole trimmed text is one known {metadata.*} key.
 * choose_header_texts fills each header slot from the settings, then from the metadata header
 * keys, then from defaults, and render_header writes the chosen texts into the header template.
 * render_doc_intro writes the document's own title, subtitle, description and metadata.
 * render_document fills the base and layout templates through an ordered list of placeholder
 * pairs, so what a pair can reach depends on whether the pairs that insert text come before or
 * after it; PageFixture shrinks the templates to make that order visible.
 */
#include "page.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vellumo::render {
namespace {

// Only an absent sheet gives no markup; an empty sheet still gets a style element.
TEST(StyleElement, WrapsASheetAndDropsAMissingOne) {
    EXPECT_EQ(style_element("p { color: red; }"), "<style>\np { color: red; }\n</style>");
    EXPECT_EQ(style_element(""), "<style>\n\n</style>");
    EXPECT_EQ(style_element(std::nullopt), "");
}

ast::Document document_with_metadata() {
    ast::Document document;
    document.title = "Doc Title";
    document.subtitle = "Sub";
    document.description = "Desc";
    document.metadata = {{"Author", "Ann"}, {"Version", "v2"}, {"Language", "en"}, {"Status", "draft"}};
    return document;
}

TEST(ExpandHeaderText, WholeNamesOnly) {
    const ast::Document document = document_with_metadata();
    // Surrounding whitespace is dropped only when a key is replaced, as " plain text " shows. Key
    // names must be lowercase, while the metadata is stored under its own names, such as Author.
    // Keys embedded in other text, and unknown keys, stay as written.
    const struct {
        std::string configured;
        std::string expected;
    } cases[] = {
        {"{metadata.title}", "Doc Title"},
        {"{metadata.subtitle}", "Sub"},
        {"{metadata.description}", "Desc"},
        {"{metadata.author}", "Ann"},
        {"  {metadata.author}\t", "Ann"},
        {"{metadata.version}", "v2"},
        {"{metadata.language}", "en"},
        {"{metadata.status}", "draft"},
        {"By {metadata.author}", "By {metadata.author}"},
        {"{metadata.comments}", "{metadata.comments}"},
        {"{Metadata.Author}", "{Metadata.Author}"},
        {" plain text ", " plain text "},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(expand_header_text(c.configured, document), c.expected) << c.configured;
}

// A known key with no value expands to empty text, whereas an unknown key stays literal.
TEST(ExpandHeaderText, AbsentValuesGiveEmptyText) {
    ast::Document document;
    document.title = "T";
    EXPECT_EQ(expand_header_text("{metadata.subtitle}", document), "");
    EXPECT_EQ(expand_header_text("{metadata.description}", document), "");
    EXPECT_EQ(expand_header_text("{metadata.author}", document), "");
}

TEST(ExpandHeaderText, PrefersTheCoverTitleAndMetadata) {
    ast::Document document = document_with_metadata();
    // A non-empty cover title, and non-empty cover metadata, take precedence over the document's
    // own.
    document.cover = ast::CoverInfo{"cover", "Cover Title", "", "", {{"Author", "Cover Ann"}}};
    EXPECT_EQ(expand_header_text("{metadata.title}", document), "Cover Title");
    EXPECT_EQ(expand_header_text("{metadata.author}", document), "Cover Ann");
    // The cover's metadata replaces the document's as a whole.
    EXPECT_EQ(expand_header_text("{metadata.version}", document), "");

    // Once the cover's title and metadata are emptied, both fall back to the document's.
    document.cover->title = "";
    document.cover->metadata.clear();
    EXPECT_EQ(expand_header_text("{metadata.title}", document), "Doc Title");
    EXPECT_EQ(expand_header_text("{metadata.version}", document), "v2");
}

TEST(ChooseHeaderTexts, FirstNonEmptySource) {
    ast::Document plain;
    plain.title = "T";
    plain.metadata = {{"Version", "v1"}};

    ast::Document header_keys = plain;
    header_keys.metadata = {{"HeaderLeft", "HL"},      {"HeaderCenter", "HC"}, {"HeaderRight", "HR"},
                            {"HeaderSvgSrc", "l.svg"}, {"Version", "v1"},      {"Author", "Ann"}};

    ast::Document with_cover = plain;
    with_cover.cover = ast::CoverInfo{"cover", "Cover T", "", "", {}};

    ast::Document untitled;

    const HeaderSettings none;
    // HeaderSettings lists logo, left, centre, right, but HeaderTexts lists left, centre, right,
    // logo. In "settings win", the right setting {metadata.status} expands to nothing, so the slot
    // falls through to HeaderRight's "HR".
    const HeaderSettings expanded{"{metadata.author}", "{metadata.author}", "{metadata.title}", "{metadata.status}",
                                  Flag::unset};
    const HeaderSettings literal{"logo.svg", "Left", "Centre", "Right", Flag::yes};

    const struct {
        const char* name;
        ast::Document document;
        HeaderSettings settings;
        HeaderTexts expected;
    } cases[] = {
        {"defaults: title in the centre, version on the right", plain, none, {"", "T", "v1", ""}},
        {"cover title first", with_cover, none, {"", "Cover T", "v1", ""}},
        {"metadata header keys", header_keys, none, {"HL", "HC", "HR", "l.svg"}},
        {"settings win; the logo is never expanded", header_keys, expanded, {"Ann", "T", "HR", "{metadata.author}"}},
        {"expansions that come out empty fall through", plain, expanded, {"", "T", "v1", "{metadata.author}"}},
        {"literal settings", plain, literal, {"Left", "Centre", "Right", "logo.svg"}},
        {"nothing to show", untitled, none, {"", "", "", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(choose_header_texts(c.document, c.settings), c.expected) << c.name;
}

TEST(RenderHeader, FillsTheHeaderTemplate) {
    const TemplateSet templates = builtin_templates();
    // Texts are escaped, and an empty logo leaves src empty.
    EXPECT_EQ(render_header({"", "A & B", "v1", ""}, templates, ImageFiles{}),
              "<header class=\"vlm-header\" id=\"header\">\n  <div class=\"vlm-header-inner\">\n"
              "    <img class=\"vlm-header-logo\" src=\"\" alt=\"\"/>\n    <div class=\"vlm-header-text\">\n"
              "      <div class=\"vlm-header-left\"></div>\n      <div class=\"vlm-header-center\">A &amp; B</div>\n"
              "      <div class=\"vlm-header-right\">v1</div>\n    </div>\n  </div>\n</header>");
    // When all four texts are empty, no header is written at all.
    EXPECT_EQ(render_header({"", "", "", ""}, templates, ImageFiles{}), "");
}

TEST(RenderHeader, EmbedsTheLogoAndKeepsPairOrder) {
    const ImageFiles images{{"img/logo.svg", "<svg/>"}};
    TemplateSet templates = builtin_templates();
    // Pairs are filled in order: logo, left, centre, right. So the "{HEADER_RIGHT}" inside the
    // centre text is not refilled, and its brace comes out as &#123;.
    templates.header = "{HEADER_SVG_SRC}|{HEADER_LEFT}|{HEADER_CENTER}|{HEADER_RIGHT}";
    EXPECT_EQ(render_header({"<l>", "{HEADER_RIGHT}", "r", "img/logo.svg"}, templates, images),
              "data:image/svg+xml;base64,PHN2Zy8+|&lt;l&gt;|&#123;HEADER_RIGHT}|r");
    // A logo missing from ImageFiles keeps its escaped path as the src. A logo that is found is
    // embedded as a base64 data URI.
    EXPECT_EQ(render_header({"", "", "", "missing & gone.svg"}, templates, images), "missing &amp; gone.svg|||");
}

TEST(RenderDocIntro, AppendsThePresentParts) {
    ast::Document title_only;
    title_only.title = "A & B";

    ast::Document full = title_only;
    full.subtitle = "Sub <x>";
    // Newlines in the description become "<br/>\n". The metadata comes out as Author then Version,
    // although it is given the other way round.
    full.description = "Line one\nLine two & more\n";
    full.metadata = {{"Version", "1"}, {"Author", "Ann"}};
    // The intro uses the document's own fields, never the cover's.
    full.cover = ast::CoverInfo{"cover", "Other", "Other sub", "", {{"Status", "x"}}};

    // A subtitle or description that is present but empty still gets its element. The h1 is
    // written even when there is no title.
    ast::Document empty_parts;
    empty_parts.subtitle = "";
    empty_parts.description = "";

    const struct {
        const char* name;
        ast::Document document;
        std::string expected;
    } cases[] = {
        {"title only", title_only, "<section class=\"vlm-doc-intro\"><h1>A &amp; B</h1></section>"},
        {"every part", full,
         "<section class=\"vlm-doc-intro\"><h1>A &amp; B</h1>"
         "<p class=\"cover-subtitle\" style=\"color:#5a6676;\">Sub &lt;x&gt;</p>"
         "<p class=\"vlm-paragraph\">Line one<br/>\nLine two &amp; more<br/>\n</p>"
         "<ul class=\"vlm-doc-meta\"><li><strong>Author</strong>: Ann</li><li><strong>Version</strong>: 1</li></ul>"
         "</section>"},
        {"present but empty parts", empty_parts,
         "<section class=\"vlm-doc-intro\"><h1></h1><p class=\"cover-subtitle\" style=\"color:#5a6676;\"></p>"
         "<p class=\"vlm-paragraph\"></p></section>"},
    };
    for (const auto& c : cases) EXPECT_EQ(render_doc_intro(c.document), c.expected) << c.name;
}

// A page whose base template shows only the title, header and body.
struct PageFixture {
    // The base template keeps only the title, header and body, the header shows its three texts,
    // and the layout shows the outline title and then the content. The config is the default and
    // the style sheets are empty.
    TemplateSet templates = [] {
        TemplateSet t = builtin_templates();
        t.base = "{TITLE}|{HEADER}|{BODY}";
        t.header = "[{HEADER_LEFT}/{HEADER_CENTER}/{HEADER_RIGHT}]";
        t.layout = "<{OUTLINE_TITLE}>{CONTENT}";
        return t;
    }();
    ast::Document document = [] {
        ast::Document d;
        d.title = "T";
        d.children.push_back(ast::Paragraph{"body", "p"});
        return d;
    }();
    RenderConfig config;

    StyleSheets styles;

    // The inputs are rebuilt on each call, so a test can change fields between renders.
    RenderInputs inputs() const {
        RenderInputs loaded;
        loaded.config = config;
        loaded.templates = templates;
        loaded.styles = styles;
        return loaded;
    }
    std::string render() const { return render_document(document, inputs()); }
};

constexpr const char* intro = "<section class=\"vlm-doc-intro\"><h1>T</h1></section>";
constexpr const char* body = "<p class=\"vlm-paragraph\">body</p>";

TEST(RenderDocument, SwitchesDecideIntroLayoutAndHeader) {
    // The default outline title is "Outline". With the outline off, no layout text appears and the
    // content follows the header directly.
    const std::string all_on = std::string("T|[/T/]|<Outline>") + intro + body;
    const std::string header_off = std::string("T||<Outline>") + intro + body;
    const std::string outline_off = std::string("T|[/T/]|") + intro + body;
    const std::string intro_off = std::string("T|[/T/]|<Outline>") + body;
    const struct {
        const char* name;
        std::function<void(RenderConfig&)> adjust;
        std::string expected;
    } cases[] = {
        {"defaults", [](RenderConfig&) {}, all_on},
        {"switches set to yes",
         [](RenderConfig& c) {
             // Each part is turned off either by its enabled flag set to no or by its entry in
             // components set to false. The intro follows cover.enabled and the document_intro
             // component, while a "cover" component changes nothing.
             c.header.enabled = c.cover.enabled = c.outline.enabled = Flag::yes;
             c.components = {{"header", true}, {"outline", true}, {"document_intro", true}};
         },
         all_on},
        {"header disabled", [](RenderConfig& c) { c.header.enabled = Flag::no; }, header_off},
        {"header component off", [](RenderConfig& c) { c.components["header"] = false; }, header_off},
        {"outline disabled", [](RenderConfig& c) { c.outline.enabled = Flag::no; }, outline_off},
        {"outline component off", [](RenderConfig& c) { c.components["outline"] = false; }, outline_off},
        {"cover disabled", [](RenderConfig& c) { c.cover.enabled = Flag::no; }, intro_off},
        {"document_intro component off", [](RenderConfig& c) { c.components["document_intro"] = false; }, intro_off},
        {"cover component is not a switch", [](RenderConfig& c) { c.components["cover"] = false; }, all_on},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh fixture, so no adjustment carries over into the next.
        PageFixture page;
        c.adjust(page.config);
        EXPECT_EQ(page.render(), c.expected) << c.name;
    }
}

TEST(RenderDocument, EmptyHeaderLeavesNoMarkup) {
    PageFixture page;
    // With no title and no version, every header text is empty, so the header slot stays empty.
    page.document.title = "";
    page.config.outline.enabled = Flag::no;
    page.config.cover.enabled = Flag::no;
    EXPECT_EQ(page.render(), std::string("||") + body);
}

TEST(RenderDocument, OutlineTitleIsInsertedAsWritten) {
    PageFixture page;
    // The outline title is inserted unescaped.
    page.config.outline.title = "Q&A <b>";
    page.config.cover.enabled = Flag::no;
    EXPECT_EQ(page.render(), std::string("T|[/T/]|<Q&A <b>>") + body);
}

TEST(RenderDocument, LayoutPairsInOrder) {
    PageFixture page;
    // The layout's own {BODY} comes out empty, and the section template "<s>" stands in for the
    // section's markup after the body.
    page.templates.layout = "{OUTLINE_TITLE}|{OUTLINE}|{CONTENT}|{BODY}";
    page.config.cover.enabled = Flag::no;
    page.config.header.enabled = Flag::no;
    page.document.children.push_back(ast::SectionNode{"1", "A", 1, {}, "sec-1", {}, {}, {}});
    page.templates.section = "<s>";
    EXPECT_EQ(page.render(), std::string("T||Outline|<ul class=\"vlm-outline-tree\"><li><div class=\"vlm-outline-row\">"
                                         "<span class=\"vlm-outline-spacer\" aria-hidden=\"true\"></span>"
                                         "<a class=\"vlm-outline-link\" href=\"#sec-1\">1 A</a></div></li></ul>|") +
                                 body + "<s>|");
}

TEST(RenderDocument, TitleIsEscaped) {
    PageFixture page;
    // The title is escaped in all three places it appears: the title slot, the header and the
    // intro.
    page.document.title = "Tom & Jerry";
    page.config.outline.enabled = Flag::no;
    EXPECT_EQ(page.render(), std::string("Tom &amp; Jerry|[/Tom &amp; Jerry/]|") +
                                 "<section class=\"vlm-doc-intro\"><h1>Tom &amp; Jerry</h1></section>" + body);
}

TEST(RenderDocument, DocumentTextKeepsPlaceholderWords) {
    PageFixture page;
    page.templates = builtin_templates();
    // Braces in document text become &#123;, so later pairs cannot treat them as placeholders.
    page.document.children = {ast::Paragraph{"Mind {SCRIPTS} and {CSS_RESET} and {CSS}.", "p"}};
    const std::string html = page.render();
    EXPECT_NE(html.find("Mind &#123;SCRIPTS} and &#123;CSS_RESET} and &#123;CSS}."), std::string::npos) << html;
}

TEST(RenderDocument, TemplatePlaceholdersInTheBodyAreFilledByLaterPairs) {
    PageFixture page;
    page.styles.reset = "*{}";
    page.config.outline.enabled = Flag::no;
    page.config.cover.enabled = Flag::no;
    page.config.header.enabled = Flag::no;
    page.templates.base = "{BODY}";
    // Placeholders written by the paragraph template are filled by pairs applied after {BODY}.
    // Only the reset sheet is non-empty, so it alone leaves markup.
    page.templates.paragraph = "{COVER}{CSS_RESET}{SCRIPTS}{CSS}{TABLE_CSS}{TITLE}{HEADER}";
    // {TITLE} and {HEADER} come before {BODY}, so they stay.
    EXPECT_EQ(page.render(), "<style>\n*{}\n</style>{TITLE}{HEADER}");
}

TEST(RenderDocument, HeaderTemplateSeesTheBodyPair) {
    PageFixture page;
    page.config.outline.enabled = Flag::no;
    page.config.cover.enabled = Flag::no;
    // The header is inserted before the {BODY} pair runs, so the header template's {BODY} is
    // filled with the body.
    page.templates.header = "[{BODY}]";
    EXPECT_EQ(page.render(), std::string("T|[") + body + "]|" + body);
}

TEST(RenderDocument, BasePlaceholdersOfTemplateFilesAreFilled) {
    PageFixture page;
    page.styles = {.reset = "r", .variables = "v", .layout = "l", .blocks = "b", .header = "h", .cover = {}};
    page.config.outline.enabled = Flag::no;
    page.config.cover.enabled = Flag::no;
    page.config.header.enabled = Flag::no;
    // Each sheet placeholder gets a style element, and an absent cover sheet gives nothing. The
    // other known placeholders here come out empty, while the unknown {OTHER} stays as written.
    page.templates.base =
        "{COVER}({CSS_RESET}{CSS_VARIABLES}{CSS_LAYOUT}{CSS_BLOCKS}{CSS_HEADER}{CSS_COVER})"
        "{CSS}{HEADER_SVG_CSS}{LAYOUT_CSS}{COVER_CSS}{SECTION_CSS}{PARAGRAPH_CSS}{LIST_CSS}{FIGURE_CSS}"
        "{CODE_BLOCK_CSS}{ADMONITION_CSS}{TABLE_CSS}{SCRIPTS}{OTHER}";
    const auto style = [](const char* text) { return std::string("<style>\n") + text + "\n</style>"; };
    const std::string sheets = style("r") + style("v") + style("l") + style("b") + style("h");

    EXPECT_EQ(page.render(), "(" + sheets + "){OTHER}");
    page.styles.cover = "c";
    EXPECT_EQ(page.render(), "(" + sheets + style("c") + "){OTHER}");
}

}  // namespace
}  // namespace vellumo::render
