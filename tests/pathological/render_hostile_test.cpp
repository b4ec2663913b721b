// Oversized and hostile renderer inputs: running text built to make link
// detection rescan, settings files of many megabytes, templates that repeat a
// placeholder a hundred thousand times, and pages of huge trees.

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "config.hpp"
#include "hostile_inputs.hpp"
#include "inline.hpp"
#include "vellumo/internal/messages.hpp"
#include "vellumo/parser.hpp"
#include "vellumo/render.hpp"

namespace vellumo::hostile {
namespace {

using render::render_inline;

// Drives parts of the renderer with hostile inputs of megabyte size: render_inline on text built
// to make link detection rescan, parse_render_config on huge or malformed settings, and
// render_html with templates written into a TempDir render root under SIDECAR/. Template tests
// write sidecar.yaml with bare_page_settings and then only the templates they replace. Documents
// come from parse_or_throw or are assembled by hand. Large outputs are compared with == inside
// EXPECT_TRUE, or checked by counting markers with count_of, so that a failure does not print
// megabytes.
constexpr std::size_t input_bytes = default_input_bytes;

TEST(HostileInline, LongBracketRunsAroundAddresses) {
    // Half the budget goes to the run on each side of the address.
    const std::size_t k = input_bytes / 2;
    const std::string https = link_markup("https://example.com/path", "https://example.com/path");
    const std::string domain = link_markup("https://example.com", "example.com");

    // Closing brackets without their opening kind in the token stay outside the link.
    EXPECT_TRUE(render_inline(repeated("(", k) + "https://example.com/path" + repeated(")", k)) ==
                repeated("(", k) + https + repeated(")", k));
    EXPECT_TRUE(render_inline(repeated("[", k) + "example.com" + repeated("]", k)) ==
                repeated("[", k) + domain + repeated("]", k));
    EXPECT_TRUE(render_inline(repeated("([", k / 2) + "www.example.org" + repeated("])", k / 2) + ".") ==
                repeated("([", k / 2) + link_markup("https://www.example.org", "www.example.org") +
                    repeated("])", k / 2) + ".");
    // The run of ")]" pairs after the token stays outside the link, while the opening brackets
    // before it are copied unchanged.
    EXPECT_TRUE(render_inline(repeated("[", k) + "https://example.com/path" + repeated(")]", k / 2)) ==
                repeated("[", k) + https + repeated(")]", k / 2));

    // An opening parenthesis inside the token keeps every closing one in it.
    const std::string kept = "example.com/a_(b" + repeated(")", k);
    // Here the link target and text both include all k closing parentheses, because the token
    // opened one of its own.
    EXPECT_TRUE(render_inline(repeated("(", k) + "example.com/a_(b" + repeated(")", k)) ==
                repeated("(", k) + link_markup("https://" + kept, kept));

    // Mail links behave the same.
    const std::string mail = "mailto:someone@example.com";
    EXPECT_TRUE(render_inline(repeated("(", k) + mail + repeated(")", k) + "?") ==
                repeated("(", k) + link_markup(mail, mail) + repeated(")", k) + "?");
}

// Each input is built so that link detection fails at one position and has to look again further
// on; the expected outputs show which part, if any, becomes a link.
TEST(HostileInline, RejectedBareTokensAreRescannedAtEveryLetter) {
    const std::size_t k = input_bytes / 6;
    // No dot: no position starts a link.
    const std::string parens = repeated("a(", k);
    EXPECT_TRUE(render_inline(parens) == parens);
    // Every token but the last holds a ")" inside its host.
    EXPECT_TRUE(render_inline(repeated("x.com)", k)) ==
                repeated("x.com)", k - 1) + link_markup("https://x.com", "x.com") + ")");
    // Labels that are never valid, then one domain at the very end.
    EXPECT_TRUE(render_inline(repeated("a-.", k) + "ab.cd") ==
                repeated("a-.", k) + link_markup("https://ab.cd", "ab.cd"));
    // Versions are never links; a run of them is copied.
    const std::string versions = repeated("v1.2.3.", k / 2);
    EXPECT_TRUE(render_inline(versions) == versions);
    // Many lines of addresses.
    const std::string line = "see example.com/page, http://a.b/c and x@y.org\n";
    // A bare mail address without mailto is not linked as a whole: "x@" stays text and only the
    // domain after it becomes a link. Each line break becomes <br/> followed by the newline.
    const std::string rendered = "see " + link_markup("https://example.com/page", "example.com/page") + ", " +
                                 link_markup("http://a.b/c", "http://a.b/c") + " and x@" +
                                 link_markup("https://y.org", "y.org") + "<br/>\n";
    EXPECT_TRUE(render_inline(repeated(line, k / 8)) == repeated(rendered, k / 8));
}

// The settings text of many megabytes still yields exactly the values it sets. Those are the
// outline title, a maximum depth of 7 and one entry per component; the header flag stays unset,
// and templates and styles keep their defaults.
TEST(HostileRenderConfig, SettingsFileOfManyMegabytes) {
    const RenderSettings input = render_settings(input_bytes);
    const render::RenderConfig config = render::parse_render_config(input.text);
    EXPECT_TRUE(config.outline.title == input.outline_title);
    EXPECT_EQ(config.outline.max_depth, std::optional<std::uint8_t>(7));
    EXPECT_EQ(config.header.enabled, render::Flag::unset);
    EXPECT_EQ(config.templates, render::TemplatePaths{});
    EXPECT_EQ(config.css, render::StylePaths{});
    ASSERT_EQ(config.components.size(), input.components);
    // Every component but the last must read as disabled, and the last as enabled.
    for (std::size_t i = 0; i + 1 < input.components; ++i)
        ASSERT_FALSE(render::component_enabled(config, component_name(i))) << i;
    EXPECT_TRUE(render::component_enabled(config, component_name(input.components - 1)));
}

TEST(HostileRenderConfig, HostileYamlGivesTheDefaults) {
    const std::size_t n = input_bytes;
    const std::string texts[] = {
        std::string(n, '['),
        "render:\n" + std::string(n, ' ') + "\n",
        "render:\n  " + std::string(n, ':') + "\n",
        std::string(n, '\n'),
        repeated("\r\n", n / 2),
        "render:\n" + repeated("  outline:\n", n / 11),
        "render:" + std::string(n, ' '),  // trailing white space only: the section starts, and holds nothing
    };
    // Each of the seven texts, from unclosed brackets to endless blank lines, must give a
    // configuration equal to the default one, with no error.
    for (const std::string& text : texts) EXPECT_EQ(render::parse_render_config(text), render::RenderConfig{});
    // A comment after "render:" keeps the scanner outside the section.
    EXPECT_EQ(render::parse_render_config("render: #" + std::string(n, 'x') + "\n  outline:\n    title: T\n"),
              render::RenderConfig{});
}

// Every template repeats its placeholder many times. The counts show each copy was filled, and the
// whole-page comparison shows nothing else changed.
TEST(HostileTemplates, PlaceholdersRepeatedAHundredThousandTimes) {
    const std::size_t repeats = placeholder_repeats_for(input_bytes);
    const std::string base = repeated_placeholder_template("{TITLE}", repeats) + "{BODY}\n";
    const std::string section = repeated_placeholder_template("{SECNUM}", repeats) + "{CONTENT}\n";
    const std::string paragraph = repeated_placeholder_template("{TEXT}", repeats);

    const TempDir root;
    root.write("SIDECAR/sidecar.yaml", bare_page_settings());
    root.write("SIDECAR/templates/base.html", base);
    root.write("SIDECAR/templates/section.html", section);
    root.write("SIDECAR/templates/paragraph.html", paragraph);
    const ast::Document document = parse_or_throw(
        "Tom & Jerry\n\n Author: A\n Version: v2026.04.19\n\n"
        "1. Only\n\nPlain text\n");
    const std::string page = render::render_html(document, root.path()).value();

    // Builds the expected body by hand. The paragraph template's {TEXT} becomes "Plain text" and
    // goes into the section's {CONTENT}, and {SECNUM} becomes "1.", the number as written in the
    // source.
    const std::string body = replace_all(replace_all(section, "{SECNUM}", "1."), "{CONTENT}",
                                         replace_all(paragraph, "{TEXT}", "Plain text"));
    // The title is escaped once per copy, so "&" appears as "&amp;" in every one of them.
    const std::string expected = replace_all(replace_all(base, "{TITLE}", "Tom &amp; Jerry"), "{BODY}", body);
    EXPECT_EQ(count_of(page, "Tom &amp; Jerry"), repeats);
    EXPECT_EQ(count_of(page, "<i>1.</i>"), repeats);
    EXPECT_EQ(count_of(page, "<i>Plain text</i>"), repeats);
    EXPECT_TRUE(page == expected);
}

// An admonition template that holds its content twice doubles the page at
// every level of nesting: 64 levels would ask for 2^64 copies. Rendering stops
// at the page size limit with its message instead of exhausting memory.
TEST(HostileTemplates, ContentRepeatedInNestedAdmonitionsStopsAtThePageLimit) {
    const TempDir root;
    root.write("SIDECAR/sidecar.yaml", bare_page_settings());
    root.write("SIDECAR/templates/admonition.html", "<aside>{CONTENT}{CONTENT}</aside>");
    ast::Document document = parse_or_throw(with_front_matter("1 A\n\nx\n"));
    // The parser never builds such a tree, so 64 admonition levels are wrapped by hand around a
    // paragraph of 1,000 letters. With two copies of the content at each level the full page would
    // need 1,000 * 2^64 letters.
    ast::Node nested = ast::Paragraph{std::string(1000, 'w'), "p"};
    for (int level = 0; level < 64; ++level) nested = ast::AdmonitionNode{"note", {nested}, {}, "a"};
    // Added as a top-level child after the parsed section, so the renderer reaches it from the
    // document root.
    document.children.push_back(std::move(nested));
    const auto page = render::render_html(document, root.path());
    ASSERT_FALSE(page.has_value());
    EXPECT_EQ(page.error().message, messages::render::page_too_large);
    // The failure is reported as a limit, with its own message, rather than as a generic render
    // error.
    EXPECT_EQ(page.error().kind, ErrorKind::limit);
}

TEST(HostileTemplates, BracesThatNeverCloseAPlaceholder) {
    const std::size_t n = input_bytes;
    const TempDir root;
    root.write("SIDECAR/sidecar.yaml", bare_page_settings());
    // Of the n opening braces only the last, followed by "TITLE}", forms a placeholder. The
    // "{TITLE" pieces never close and are copied as they are.
    root.write("SIDECAR/templates/base.html", std::string(n, '{') + "TITLE}" + repeated("{TITLE", n / 6) + "{BODY}");
    root.write("SIDECAR/templates/section.html", "{CONTENT}");
    const ast::Document document = parse_or_throw(with_front_matter("1 A\n\nx\n"));
    const std::string page = render::render_html(document, root.path()).value();
    // The expected page keeps n - 1 braces, then the title that with_front_matter supplies, then
    // the unclosed pieces and the paragraph. The section template is only {CONTENT}, so the
    // paragraph stands without any section markup around it.
    EXPECT_TRUE(page == std::string(n - 1, '{') + "Hostile Inputs" + repeated("{TITLE", n / 6) +
                            "<p class=\"vlm-paragraph\">x</p>");
}

// With an empty render root the defaults and built-in templates apply: one section and one outline
// link per section, and one open details element per top section.
TEST(HostilePage, TensOfThousandsOfSectionsWithTheBuiltInTemplates) {
    const ManySections input = many_sections(input_bytes);
    const ast::Document document = parse_or_throw(input.source);
    const TempDir root;  // no settings, no templates: defaults and built-ins
    const std::string page = render::render_html(document, root.path()).value();
    const std::size_t sections = 3 * input.top_sections;
    EXPECT_EQ(count_of(page, "<section class=\"vlm-section "), sections);
    EXPECT_EQ(count_of(page, "<a class=\"vlm-outline-link\" href=\"#sec-"), sections);
    EXPECT_EQ(count_of(page, "<details open>"), input.top_sections);
    const std::string last = std::to_string(input.top_sections);
    // In the HTML id the dot of the node id becomes a hyphen, so section n.2 is written as id
    // "sec-n-2".
    EXPECT_NE(page.find("<section class=\"vlm-section lvl-2\" id=\"sec-" + last + "-2\">"), std::string::npos);
    EXPECT_TRUE(page.ends_with("</body>\n</html>\n"));
}

TEST(HostilePage, ParagraphOfOneHundredThousandLines) {
    const LongParagraph input = long_paragraph(input_bytes);
    const ast::Document document = parse_or_throw(input.source);
    const TempDir root;
    root.write("SIDECAR/sidecar.yaml", bare_page_settings());
    const std::string page = render::render_html(document, root.path()).value();
    const std::string first = "<p class=\"vlm-paragraph\"><strong>Line 0 mentions " +
                              link_markup("https://example.com", "example.com") + " and";
    EXPECT_NE(page.find(first), std::string::npos);
    // Each line break inside the paragraph becomes "<br/>\n", so L lines give L - 1 of them.
    EXPECT_EQ(count_of(page, "<br/>\n"), input.lines - 1);
    // The count drops two lines in every full ten, plus one more for each of the thresholds 3 and
    // 7 that the remainder exceeds. For example 15 lines give 15 - 2 - 1 - 0 = 12 links.
    EXPECT_EQ(count_of(page, "<a href=\"https://example.com\""),
              input.lines - input.lines / 10 * 2 - (input.lines % 10 > 3) - (input.lines % 10 > 7));
}

}  // namespace
}  // namespace vellumo::hostile
