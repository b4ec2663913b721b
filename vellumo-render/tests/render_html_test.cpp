/*
 * Tests the HTML renderer from a temporary root directory, covering the exact built-in templates,
 * how load_render_inputs picks each template and the page render_html writes. A template comes
 * from its configured path, a default file under SIDECAR/templates or the built-in text. Each test
 * builds its own TempDir, writes SIDECAR/sidecar.yaml and any template, CSS or image files into
 * it, then renders and compares strings. The golden test compares a full page against a fixture
 * file, which it rewrites first when test_support::updating_golden_files() is true. Small helpers
 * build documents and look for substrings in the output.
 */
#include "vellumo/render.hpp"

#include <gtest/gtest.h>

#include <string>

#include "templates.hpp"
#include "vellumo/internal/file_io.hpp"
#include "vellumo/test_support/golden.hpp"
#include "vellumo/test_support/temp_dir.hpp"

namespace vellumo::render {
namespace {

using test_support::TempDir;

// Pins each built-in template character for character, so any edit to the built-in text must
// change these strings as well as the golden fixture; each braced word is a placeholder that
// rendering replaces.
TEST(BuiltinTemplates, AreExact) {
    const TemplateSet builtin = builtin_templates();
    EXPECT_EQ(builtin.base,
              "<!doctype html>\n<html lang=\"en\">\n<head>\n  <meta charset=\"utf-8\"/>\n  <meta name=\"viewport\" "
              "content=\"width=device-width, initial-scale=1\"/>\n  <title>{TITLE}</title>\n  {CSS_RESET}\n  "
              "{CSS_VARIABLES}\n  {CSS_LAYOUT}\n  {CSS_BLOCKS}\n  {CSS_HEADER}\n  {CSS_COVER}\n</head>\n<body>\n  "
              "{HEADER}\n  {BODY}\n</body>\n</html>\n");
    EXPECT_EQ(builtin.layout,
              "<div class=\"vlm-shell\">\n  <div class=\"vlm-layout\">\n    <aside class=\"vlm-outline\">\n      <div "
              "class=\"vlm-outline-title\">{OUTLINE_TITLE}</div>\n      <nav class=\"vlm-outline-nav\">\n        "
              "{OUTLINE}\n      </nav>\n    </aside>\n\n    <main class=\"vlm-content\">\n      {CONTENT}\n    "
              "</main>\n  </div>\n</div>");
    EXPECT_EQ(builtin.header,
              "<header class=\"vlm-header\" id=\"header\">\n  <div class=\"vlm-header-inner\">\n    <img "
              "class=\"vlm-header-logo\" src=\"{HEADER_SVG_SRC}\" alt=\"\"/>\n    <div class=\"vlm-header-text\">\n "
              "     <div class=\"vlm-header-left\">{HEADER_LEFT}</div>\n      <div "
              "class=\"vlm-header-center\">{HEADER_CENTER}</div>\n      <div "
              "class=\"vlm-header-right\">{HEADER_RIGHT}</div>\n    </div>\n  </div>\n</header>");
    EXPECT_EQ(builtin.section,
              "<section class=\"vlm-section lvl-{LEVEL}\" id=\"{ANCHOR}\">\n  <h{HLEVEL} "
              "class=\"vlm-section-title\">\n    <span class=\"vlm-secnum\">{SECNUM}</span>\n    <span "
              "class=\"vlm-title\">{TITLE}</span>\n  </h{HLEVEL}>\n  <div class=\"vlm-section-body\">\n    "
              "{CONTENT}\n  </div>\n</section>");
    EXPECT_EQ(builtin.paragraph, "<p class=\"vlm-paragraph\">{TEXT}</p>");
    // The same {TAG} opens and closes the element, so one template can serve lists whose element
    // name differs.
    EXPECT_EQ(builtin.list, "<{TAG} class=\"vlm-list {LIST_CLASS}\">\n{ITEMS}\n</{TAG}>");
    EXPECT_EQ(builtin.figure,
              "<figure class=\"vlm-figure\">\n  <img class=\"vlm-figure-img\" src=\"{SRC}\" "
              "alt=\"{ALT}\"{WIDTH_ATTR}/>\n  {CAPTION}\n</figure>");
    EXPECT_EQ(builtin.code_block,
              "<div class=\"vlm-codeblock\">\n  {CAPTION}\n  <pre class=\"vlm-pre\"><code class=\"vlm-code "
              "language-{LANGUAGE}\">{CONTENT}</code></pre>\n</div>");
    EXPECT_EQ(builtin.admonition,
              "<aside class=\"vlm-admonition vlm-admonition-{LEVEL}\">\n  <div "
              "class=\"vlm-admonition-title\">{TITLE}</div>\n  <div "
              "class=\"vlm-admonition-body\">{CONTENT}</div>\n</aside>");
    EXPECT_EQ(builtin.table,
              "<div class=\"vlm-table\">\n  {CAPTION}\n  <div class=\"vlm-table-scroll\">\n    {TABLE}\n  "
              "</div>\n</div>");
}

// The templates that load_render_inputs reads from below `root` when the
// settings file holds these lines under "render:" / "templates:".
TemplateSet templates_with(const TempDir& root, const std::string& template_settings) {
    // The settings text follows a fixed two-level prefix, so each line of template_settings needs
    // four spaces of indent to land under templates:. Writing again overwrites the file, which is
    // why repeated calls on one root see only the latest settings.
    root.write("SIDECAR/sidecar.yaml", "render:\n  templates:\n" + template_settings);
    // An empty document is enough because only the template set is kept; value() assumes loading
    // succeeded.
    return load_render_inputs(ast::Document{}, root.path()).value().templates;
}

// Each case sets up the default file or leaves it absent, then checks the base template. A
// configured path that is missing, empty, not UTF-8 or a directory falls through to
// SIDECAR/templates/base.html. With neither file readable, the built-in base is used.
TEST(LoadTemplates, FirstReadableCandidateWins) {
    const TempDir root;
    root.write("custom/t.html", "configured");
    root.write("bad/t.html", "\xff\xfe");
    root.write("elsewhere/abs.html", "absolute");
    // An absolute configured path is used as it stands, not joined to the root; its case has no
    // default file, so a match proves the absolute file was read.
    const std::string absolute = (root.path() / "elsewhere/abs.html").string();
    const std::string default_path = "SIDECAR/templates/base.html";
    const struct {
        const char* name;
        std::string configured;
        bool default_file;
        std::string expected;
    } cases[] = {
        {"configured file", "custom/t.html", true, "configured"},
        {"missing configured file", "custom/none.html", true, "default"},
        {"empty configured path", "\"\"", true, "default"},
        {"configured file not UTF-8", "bad/t.html", true, "default"},
        {"configured path names a directory", "custom", true, "default"},
        {"absolute configured path", absolute, false, "absolute"},
        {"nothing readable", "custom/none.html", false, builtin_templates().base},
    };
    for (const auto& c : cases) {
        // Removing first keeps the cases independent, so a default file written by one case cannot
        // leak into a later case that expects the built-in text. Removing a file that is not there
        // returns false instead of failing.
        std::filesystem::remove(root.path() / default_path);
        if (c.default_file) root.write(default_path, "default");
        // The configured value is spliced raw into YAML, so the empty-path case passes two quote
        // characters to get an empty string rather than a missing key.
        EXPECT_EQ(templates_with(root, "    base: " + c.configured + "\n").base, c.expected) << c.name;
    }
}

// Writes a distinct file for every member and names it under its own key, so any member read from
// another's path shows up. With no keys and no default files, the whole set equals the built-ins.
TEST(LoadTemplates, EachMemberFromItsOwnPath) {
    const TempDir root;
    std::string settings;
    for (const char* name :
         {"base", "layout", "header", "section", "paragraph", "list", "figure", "code_block", "admonition", "table"}) {
        root.write(std::string("t/") + name, std::string("file ") + name);
        settings += std::string("    ") + name + ": t/" + name + "\n";
    }
    // The brace initialiser lists members from base to table in the same order as the loop, and
    // the sets are compared whole with ==.
    EXPECT_EQ(templates_with(root, settings),
              (TemplateSet{"file base", "file layout", "file header", "file section", "file paragraph", "file list",
                           "file figure", "file code_block", "file admonition", "file table"}));
    EXPECT_EQ(templates_with(root, ""), builtin_templates());
}

// For code_block the candidates run in this order: the configured path,
// SIDECAR/templates/code_block.html, SIDECAR/templates/code-block.html, then the built-in text.
// Each file holds its own path, so the result names the winner. In the first case, the configured
// path is the underscore file, which does not exist.
TEST(LoadTemplates, CodeBlockChainOfFour) {
    const struct {
        const char* name;
        std::vector<std::string> files;
        std::string configured;
        std::string expected;
    } cases[] = {
        {"only the hyphenated file",
         {"SIDECAR/templates/code-block.html"},
         "SIDECAR/templates/code_block.html",
         "SIDECAR/templates/code-block.html"},
        {"the underscore file beats the hyphenated one",
         {"SIDECAR/templates/code-block.html", "SIDECAR/templates/code_block.html"},
         "custom.html",
         "SIDECAR/templates/code_block.html"},
        {"the configured file beats both",
         {"SIDECAR/templates/code-block.html", "SIDECAR/templates/code_block.html", "custom.html"},
         "custom.html",
         "custom.html"},
        {"the hyphenated file after a missing configured one",
         {"SIDECAR/templates/code-block.html"},
         "custom.html",
         "SIDECAR/templates/code-block.html"},
        {"no file", {}, "custom.html", builtin_templates().code_block},
    };
    for (const auto& c : cases) {
        // A fresh root per case, since files left by one case would otherwise win in the next.
        const TempDir root;
        for (const std::string& file : c.files) root.write(file, file);
        EXPECT_EQ(templates_with(root, "    code_block: " + c.configured + "\n").code_block, c.expected) << c.name;
    }
}

// The small document of the golden page: every kind of block once.
ast::Document golden_document() {
    ast::Document document;
    // The ampersand gives the golden page a title character that HTML must escape.
    document.title = "Tools & Tips";
    document.subtitle = "A short guide";
    document.description = "First line of the description.\nSecond line.";
    document.metadata = {{"Author", "Ann Example"}, {"Version", "v1.0"}};
    // The cover copies the title, subtitle, description and metadata; dereferencing subtitle and
    // description relies on their being set just above.
    document.cover =
        ast::CoverInfo{"cover", document.title, *document.subtitle, *document.description, document.metadata};

    ast::SectionNode first{"1", "Getting Started", 1, {}, "sec-1", ast::SourceRef{10}, {}, {}};
    // A URL in running text, so the golden page includes an automatic link.
    first.children.push_back(ast::Paragraph{"Read the guide at https://example.com/guide.", "sec-1-p0"});
    // The line feed inside one paragraph puts a line break into the golden page.
    first.children.push_back(ast::Paragraph{"Two lines\nin one paragraph", "sec-1-p1"});
    first.children.push_back(
        ast::BulletList{{ast::ListItemNode{"Apples",
                                           {ast::ListItemNode{"Green", {}, "a1"}, ast::ListItemNode{"Red", {}, "a2"}},
                                           "a"},
                         ast::ListItemNode{"Pears", {}, "b"}},
                        "sec-1-l0"});
    first.children.push_back(
        ast::OrderedList{{ast::ListItemNode{"First step", {}, "c"}, ast::ListItemNode{"Second step", {}, "d"}},
                         "sec-1-l1"});

    ast::SectionNode second{"1.1", "Details", 2, {}, "sec-1-1", ast::SourceRef{20}, {}, {}};
    // The image path does not exist under the golden test's empty root, so its src stays the path
    // as written; "50%" feeds the figure template's {WIDTH_ATTR}.
    second.children.push_back(ast::FigureNode{"images/diagram.png", "Diagram", "The flow", "50%", {}, "fig"});
    second.children.push_back(ast::CodeBlockNode{"cpp", "int main() {\n  return 0;\n}\n", "Example", {}, "code"});
    // The table body is comma-separated text, with the header names passed separately.
    second.children.push_back(
        ast::TableNode{"alpha,1\nbeta,2\n", "Values", std::vector<std::string>{"Name", "Value"}, {}, "table"});
    // The "title" render hint supplies the admonition's title text.
    second.children.push_back(ast::AdmonitionNode{"Note",
                                                  {ast::Paragraph{"Keep it simple.", "adm-p"}},
                                                  ast::RenderHints{{"title", "Remember"}},
                                                  "adm"});

    // Both sections are top-level children of the document, with levels 1 and 2.
    document.children = {first, second};
    return document;
}

// The golden page, which scripts/update-golden.sh rewrites through this test.
TEST(RenderHtml, EmptyRootGivesTheBuiltInPage) {
    // An empty root has no settings file, templates, CSS or images, so everything on the page
    // comes from the built-ins.
    const TempDir root;
    // In update mode the fixture is rewritten from this render first, and the comparison then
    // checks the page against what was just written. Otherwise a missing fixture stops the test at
    // the ASSERT.
    if (test_support::updating_golden_files())
        test_support::write_file(VELLUMO_RENDER_FIXTURES_DIR "/builtin_page.html",
                                 render_html(golden_document(), root.path()).value());
    const auto expected = file_io::read_text(VELLUMO_RENDER_FIXTURES_DIR "/builtin_page.html");
    ASSERT_TRUE(expected.has_value());
    // Comparing the result object directly with a string also fails when rendering returns an
    // error.
    EXPECT_EQ(render_html(golden_document(), root.path()), *expected);
}

ast::Document one_paragraph(std::string text) {
    ast::Document document;
    document.title = "T";
    document.children.push_back(ast::Paragraph{std::move(text), "p"});
    return document;
}

bool contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

// Points base at a custom file and turns off outline, cover and header, so {BODY} holds only the
// rendered blocks.
constexpr const char* minimal_sidecar =
    "render:\n  templates:\n    base: \"mine/base.html\"\n  outline:\n    enabled: false\n"
    "  cover:\n    enabled: false\n  header:\n    enabled: false\n";

TEST(RenderHtml, SettingsComeFromTheSidecarBelowTheRoot) {
    const TempDir root;
    root.write("SIDECAR/sidecar.yaml", minimal_sidecar);
    root.write("mine/base.html", "<{BODY}>");
    // No layout, outline or intro section wraps the paragraph, so the custom base's angle brackets
    // sit right around it.
    EXPECT_EQ(render_html(one_paragraph("x"), root.path()), "<<p class=\"vlm-paragraph\">x</p>>");
}

// Only SIDECAR/sidecar.yaml counts. The same settings at the root or in another file of SIDECAR
// are ignored, so the built-in base and the outline stay.
TEST(RenderHtml, OtherSidecarFilesAreNotRead) {
    const TempDir root;
    root.write("sidecar.yaml", minimal_sidecar);
    root.write("SIDECAR/other.yaml", minimal_sidecar);
    root.write("mine/base.html", "<{BODY}>");
    const std::string html = render_html(one_paragraph("x"), root.path()).value();
    EXPECT_TRUE(contains(html, "<!doctype html>"));
    EXPECT_TRUE(contains(html, "vlm-outline"));
}

TEST(RenderHtml, UnreadableSidecarGivesDefaults) {
    const TempDir root;
    // A 0xFF byte, which is never valid UTF-8, makes the whole settings file unreadable. None of
    // its settings apply, not even the valid lines above the bad byte.
    root.write("SIDECAR/sidecar.yaml", std::string(minimal_sidecar) + "# \xff\n");
    root.write("mine/base.html", "<{BODY}>");
    EXPECT_TRUE(contains(render_html(one_paragraph("x"), root.path()).value(), "<!doctype html>"));
}

// Default template paths apply without any settings file. Code blocks accept the hyphenated file
// name and its {CODE} placeholder, as the <C>y</C> output shows.
TEST(RenderHtml, TemplateFilesAtDefaultPathsAreUsed) {
    const TempDir root;
    root.write("SIDECAR/templates/base.html", "{BODY}");
    root.write("SIDECAR/templates/layout.html", "{CONTENT}");
    root.write("SIDECAR/templates/paragraph.html", "<P>{TEXT}</P>");
    root.write("SIDECAR/templates/code-block.html", "<C>{CODE}</C>");
    ast::Document document = one_paragraph("x");
    document.children.push_back(ast::CodeBlockNode{{}, "y", {}, {}, "c"});
    // Cover is on by default, so the title appears as a vlm-doc-intro heading before the blocks.
    // This base has no {HEADER}, so no header shows.
    EXPECT_EQ(render_html(document, root.path()),
              "<section class=\"vlm-doc-intro\"><h1>T</h1></section><P>x</P><C>y</C>");
}

TEST(RenderHtml, EmptyConfiguredBaseFallsBackToTheDefaultPath) {
    const TempDir root;
    // An empty quoted base counts as unset, so the file at the default path is read instead.
    root.write("SIDECAR/sidecar.yaml", "render:\n  templates:\n    base: \"\"\n  outline:\n    enabled: no\n");
    root.write("SIDECAR/templates/base.html", "B:{TITLE}");
    // The base uses only {TITLE}, so the output is the document title alone and the body is
    // dropped.
    EXPECT_EQ(render_html(one_paragraph("x"), root.path()), "B:T");
}

// Placeholder names typed in paragraph text reach the page with the opening brace escaped as
// &#123;, so no later substitution can match them. Placeholders in template files that this page
// does not fill, such as {SCRIPTS}, {COVER} and {CSS}, are replaced with nothing, which leaves the
// bare bars.
TEST(RenderHtml, PlaceholderWordsSurviveInTextButNotInTemplateFiles) {
    const TempDir root;
    root.write("SIDECAR/templates/layout.html", "{CONTENT}|{SCRIPTS}|{COVER}|{CSS}");
    const std::string html = render_html(one_paragraph("Use {SCRIPTS} and {CSS_RESET} here."), root.path()).value();
    EXPECT_TRUE(contains(html, "<p class=\"vlm-paragraph\">Use &#123;SCRIPTS} and &#123;CSS_RESET} here.</p>|||"))
        << html;
    EXPECT_FALSE(contains(html, "{SCRIPTS}"));
}

// Built-in CSS slots read SIDECAR/css files by name when present, and a configured css path is
// read relative to the root. Images, relative or absolute, are inlined as base64 data URIs with a
// type matching their extension. A missing image keeps its path as src.
TEST(RenderHtml, StyleSheetsAndImagesResolveAgainstTheRoot) {
    const TempDir root;
    const TempDir elsewhere;
    root.write("SIDECAR/css/reset.css", "reset");
    root.write("SIDECAR/css/header.css", "header");
    root.write("css/cover.css", "cover");
    root.write("img/dot.png", "\x89PNG");
    root.write("img/logo.svg", "<svg/>");
    elsewhere.write("far.gif", "GIF");
    root.write("SIDECAR/sidecar.yaml",
               "render:\n  css:\n    cover: css/cover.css\n  header:\n"
               "    logo: img/logo.svg\n");
    ast::Document document = one_paragraph("x");
    document.children.push_back(ast::FigureNode{"img/dot.png", {}, {}, {}, {}, "f1"});
    document.children.push_back(ast::FigureNode{(elsewhere.path() / "far.gif").string(), {}, {}, {}, {}, "f2"});
    document.children.push_back(ast::FigureNode{"img/missing.png", {}, {}, {}, {}, "f3"});

    const std::string html = render_html(document, root.path()).value();
    // Each stylesheet that exists becomes its own style element in the head. The variables, layout
    // and blocks slots between reset and header have no file and leave only blank lines, and cover
    // comes last as in the base order.
    EXPECT_TRUE(contains(html,
                         "  <style>\nreset\n</style>\n  \n  \n  \n  <style>\nheader\n</style>\n"
                         "  <style>\ncover\n</style>\n</head>"))
        << html;
    // The header logo named in the settings is inlined with the svg+xml type.
    EXPECT_TRUE(contains(html, "src=\"data:image/svg+xml;base64,PHN2Zy8+\""));
    EXPECT_TRUE(contains(html, "src=\"data:image/png;base64,iVBORw==\""));
    EXPECT_TRUE(contains(html, "src=\"data:image/gif;base64,R0lG\""));
    EXPECT_TRUE(contains(html, "src=\"img/missing.png\""));
}

}  // namespace
}  // namespace vellumo::render
