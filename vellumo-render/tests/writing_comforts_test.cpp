// The writing comforts of the render settings (joined paragraphs, known
// domains, whole mail addresses, section references): each on, off and absent,
// absent giving the default page byte for byte.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blocks.hpp"
#include "config.hpp"
#include "inline.hpp"
#include "public_suffix.hpp"
#include "section_links.hpp"
#include "vellumo/render.hpp"
#include "vellumo/test_support/temp_dir.hpp"
#include "vellumo/test_support/trees.hpp"

namespace vellumo::render {
namespace {

// Expected markup for an external link, matched byte for byte, so the attribute text and its order
// must match what the renderer writes.
std::string web_link(std::string_view target, std::string_view text) {
    return "<a href=\"" + std::string(target) + "\" target=\"_blank\" rel=\"noopener noreferrer\">" +
           std::string(text) + "</a>";
}

// Expected markup for an in-page link to a section: a "#" anchor and the vlm-section-link class,
// with no target or rel.
std::string section_link(std::string_view anchor, std::string_view text) {
    return "<a class=\"vlm-section-link\" href=\"#" + std::string(anchor) + "\">" + std::string(text) + "</a>";
}

// Starts from an empty string, so the result is exactly what append_inline writes for this text
// and these options.
std::string with_options(std::string_view text, const InlineOptions& options) {
    std::string out;
    append_inline(out, text, options);
    return out;
}

// ---------------------------------------------------------------- settings

TEST(WritingSettings, ReadFromTheirGroupsOnlyWhenTurnedOn) {
    // An empty {} expects the default-built settings. The cases show that values are read without
    // regard to letter case or quotes, that "on" is accepted like "yes" while "1" and "maybe" are
    // not, and that a key counts only inside its own group under render. In "a later line wins",
    // mail is set and then cleared, leaving the default.
    const struct {
        const char* name;
        std::string sidecar;
        ParagraphSettings paragraphs;
        LinkSettings links;
    } cases[] = {
        {"absent", "render:\n  outline:\n    title: x\n", {}, {}},
        {"all on",
         "render:\n  paragraphs:\n    joined: yes\n  links:\n    domains: known\n    mail: yes\n    sections: on\n",
         {true},
         {DomainLinks::known, true, true}},
        {"all off",
         "render:\n  paragraphs:\n    joined: no\n  links:\n    domains: any\n    mail: false\n    sections: off\n",
         {false},
         {DomainLinks::any, false, false}},
        {"letter case and quotes",
         "render:\n  links:\n    domains: \"KNOWN\"\n    mail: 'Yes'\n",
         {},
         {DomainLinks::known, true, false}},
        {"unknown values stay off",
         "render:\n  paragraphs:\n    joined: maybe\n  links:\n    domains: some\n    mail: 1\n",
         {},
         {}},
        {"a later line wins", "render:\n  links:\n    mail: yes\n    mail: no\n", {}, {}},
        {"outside render", "paragraphs:\n  joined: yes\nlinks:\n  mail: yes\n", {}, {}},
        {"in another group", "render:\n  outline:\n    joined: yes\n    mail: yes\n", {}, {}},
    };
    for (const auto& c : cases) {
        const RenderConfig config = parse_render_config(c.sidecar);
        EXPECT_EQ(config.paragraphs, c.paragraphs) << c.name;
        EXPECT_EQ(config.links, c.links) << c.name;
    }
}

// Turning on one writing setting must not disturb other groups in the same render section, here
// the outline title.
TEST(WritingSettings, LeaveTheOtherSettingsAlone) {
    RenderConfig expected;
    expected.outline.title = "On this page";
    expected.links.mail = true;
    EXPECT_EQ(parse_render_config("render:\n  links:\n    mail: yes\n  outline:\n    title: On this page\n"), expected);
}

// ---------------------------------------------------------------- top-level domains

TEST(KnownTopLevelDomains, ComeFromThePublicSuffixList) {
    // Lookup ignores letter case, Cyrillic and Greek included ("РФ"). Only single labels match:
    // "co.uk", "org." and the empty label are not known.
    const struct {
        std::string label;
        bool known;
    } cases[] = {
        {"org", true},  {"com", true},  {"md", true},   {"uk", true}, {"museum", true}, {"ORG", true},
        {"Org", true},  {"рф", true},   {"РФ", true},   {"ελ", true}, {"list", false},  {"out", false},
        {"cfg", false}, {"txt", false}, {"vlm", false}, {"", false},  {"co.uk", false}, {"org.", false},
        {"o", false},   {"*", false},   {"!", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_known_top_level_domain(c.label), c.known) << c.label;
}

TEST(KnownTopLevelDomains, AreSortedDistinctAndLowerCase) {
    // Strictly increasing means sorted with no duplicates. Beyond that, no entry may hold a dot,
    // an ASCII capital, "!", "*" or a space.
    const auto labels = known_top_level_domains();
    ASSERT_GT(labels.size(), 1000u);
    for (std::size_t i = 1; i < labels.size(); ++i) EXPECT_LT(labels[i - 1], labels[i]) << labels[i];
    for (const std::string_view label : labels) {
        EXPECT_EQ(label.find('.'), std::string_view::npos) << label;
        EXPECT_EQ(label.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ!* "), std::string_view::npos) << label;
    }
}

// ---------------------------------------------------------------- links

struct LinkCase {
    // by_default is what render_inline gives with no options; with_option is the output with the
    // one comfort under test turned on.
    std::string input;
    std::string by_default;  // no options: today's rules
    std::string with_option;
};

TEST(KnownDomains, OnlyKnownTopLevelDomainsLinkBareWords) {
    const std::vector<LinkCase> cases = {
        {"sources.list", web_link("https://sources.list", "sources.list"), "sources.list"},
        {"a.out", web_link("https://a.out", "a.out"), "a.out"},
        {"dpkg.cfg,", web_link("https://dpkg.cfg", "dpkg.cfg") + ",", "dpkg.cfg,"},
        {"example.org", web_link("https://example.org", "example.org"), web_link("https://example.org", "example.org")},
        {"see www.example.co.uk/a.", "see " + web_link("https://www.example.co.uk/a", "www.example.co.uk/a") + ".",
         "see " + web_link("https://www.example.co.uk/a", "www.example.co.uk/a") + "."},
        {"README.md", web_link("https://README.md", "README.md"), web_link("https://README.md", "README.md")},
        {"notes.txt/x", web_link("https://notes.txt/x", "notes.txt/x"), "notes.txt/x"},
        {"(x.cfg/example.org)", "(" + web_link("https://x.cfg/example.org", "x.cfg/example.org") + ")",
         "(x.cfg/" + web_link("https://example.org", "example.org") + ")"},
        {"https://a.out/x", web_link("https://a.out/x", "https://a.out/x"),
         web_link("https://a.out/x", "https://a.out/x")},
        {"1.5 v1.5.4", "1.5 v1.5.4", "1.5 v1.5.4"},
    };
    const InlineOptions known{.known_domains_only = true};
    for (const auto& c : cases) {
        EXPECT_EQ(render_inline(c.input), c.by_default) << c.input;
        // Default-built InlineOptions must give the same text as render_inline, so adding an
        // option never changes the default page.
        EXPECT_EQ(with_options(c.input, InlineOptions{}), c.by_default) << c.input;
        EXPECT_EQ(with_options(c.input, known), c.with_option) << c.input;
    }
    // The second argument turns on the known-domain check. A path after the domain does not affect
    // it, as "example.org/a" shows.
    EXPECT_FALSE(is_link_domain("sources.list", true));
    EXPECT_TRUE(is_link_domain("sources.list", false));
    EXPECT_TRUE(is_link_domain("example.org/a", true));
}

TEST(MailAddresses, LinkAsAWholeWhenTurnedOn) {
    const std::string mail =
        "<a href=\"mailto:ada@example.org\" target=\"_blank\" rel=\"noopener noreferrer\">"
        "ada@example.org</a>";
    // By default only the domain after "@" is linked. Whole addresses take a mailto link, with
    // surrounding brackets and the full stop kept outside. An address inside a URL or after
    // "mailto:" is left to URL linking. A leading ".", a path after the domain, an empty local
    // part or a host without a dot keep the default output.
    const std::vector<LinkCase> cases = {
        {"ada@example.org", "ada@" + web_link("https://example.org", "example.org"), mail},
        {"(ada@example.org).", "(ada@" + web_link("https://example.org", "example.org") + ").", "(" + mail + ")."},
        {"a.b+c@example.org", "a.b+c@" + web_link("https://example.org", "example.org"),
         "<a href=\"mailto:a.b+c@example.org\" target=\"_blank\" rel=\"noopener noreferrer\">a.b+c@example.org</a>"},
        {"mailto:ada@example.org", web_link("mailto:ada@example.org", "mailto:ada@example.org"),
         web_link("mailto:ada@example.org", "mailto:ada@example.org")},
        {"https://x.org/ada@example.org", web_link("https://x.org/ada@example.org", "https://x.org/ada@example.org"),
         web_link("https://x.org/ada@example.org", "https://x.org/ada@example.org")},
        {".ada@example.org", ".ada@" + web_link("https://example.org", "example.org"),
         ".ada@" + web_link("https://example.org", "example.org")},
        {"ada@example.org/path", "ada@" + web_link("https://example.org/path", "example.org/path"),
         "ada@" + web_link("https://example.org/path", "example.org/path")},
        {"@example.org", "@" + web_link("https://example.org", "example.org"),
         "@" + web_link("https://example.org", "example.org")},
        {"ada@host", "ada@host", "ada@host"},
    };
    const InlineOptions mail_on{.whole_mail_addresses = true};
    for (const auto& c : cases) {
        EXPECT_EQ(render_inline(c.input), c.by_default) << c.input;
        EXPECT_EQ(with_options(c.input, mail_on), c.with_option) << c.input;
    }
    // With known domains too, an address at an unknown domain is plain text.
    EXPECT_EQ(with_options("ada@dpkg.cfg", {.known_domains_only = true, .whole_mail_addresses = true}), "ada@dpkg.cfg");
}

TEST(SectionReferences, LinkExistingSectionsOnly) {
    // Maps section numbers, as written in references, to the element ids the links point at.
    const SectionAnchors anchors = {{"2", "sec-2"}, {"2.1", "sec-2-1"}};
    // A reference is "Section", "section" or "§", then one space (or a no-break space after §),
    // then a number that is exactly a key. In "Section 2.1." the final full stop is not part of
    // the number. "2.1.4" and "2.1a" are not shortened to a key, and plural, prefixed,
    // all-capital, double-spaced or line-broken forms stay text.
    const std::vector<LinkCase> cases = {
        {"see Section 2.1.", "see Section 2.1.", "see " + section_link("sec-2-1", "Section 2.1") + "."},
        {"section 2.1, then", "section 2.1, then", section_link("sec-2-1", "section 2.1") + ", then"},
        {"§ 2.1", "§ 2.1", section_link("sec-2-1", "§ 2.1")},
        {"§\u00a02", "§\u00a02", section_link("sec-2", "§\u00a02")},
        {"(Section 2)", "(Section 2)", "(" + section_link("sec-2", "Section 2") + ")"},
        {"Section 9.9", "Section 9.9", "Section 9.9"},
        {"Section 2.1.4", "Section 2.1.4", "Section 2.1.4"},
        {"Sections 2.1", "Sections 2.1", "Sections 2.1"},
        {"subsection 2.1", "subsection 2.1", "subsection 2.1"},
        {"Section  2.1", "Section  2.1", "Section  2.1"},
        {"SECTION 2.1", "SECTION 2.1", "SECTION 2.1"},
        {"Section\n2.1", "Section<br/>\n2.1", "Section<br/>\n2.1"},
        {"Section 2.1a", "Section 2.1a", "Section 2.1a"},
        {"Section", "Section", "Section"},
    };
    // The options hold a pointer to anchors, which must outlive every call that uses them.
    const InlineOptions sections{.sections = &anchors};
    for (const auto& c : cases) {
        EXPECT_EQ(render_inline(c.input), c.by_default) << c.input;
        EXPECT_EQ(with_options(c.input, sections), c.with_option) << c.input;
    }
}

// Anchors are collected only with links.sections on and section elements enabled. Keys drop a
// trailing full stop ("2." becomes "2"). Nested sections count, and when a number repeats the
// first section keeps it ("usage", not "again"). A section with an empty id is reported under
// "2-1-details".
TEST(SectionReferences, AnchorsComeFromEverySectionWhenTurnedOn) {
    using test_support::paragraph;
    using test_support::section_with_id;
    ast::SectionNode two = section_with_id("2.", "Usage", 1, "usage", {paragraph("p")});
    two.children.push_back(section_with_id("2.1", "Details", 2, "", {}));
    const ast::Document document = test_support::document(
        {section_with_id("1", "Intro", 1, "sec-1"), two, section_with_id("2", "Again", 1, "again")});
    RenderConfig config;
    EXPECT_TRUE(collect_section_anchors(document, config).empty());
    config.links.sections = true;
    const SectionAnchors expected = {{"1", "sec-1"}, {"2", "usage"}, {"2.1", "2-1-details"}};
    EXPECT_EQ(collect_section_anchors(document, config), expected);
    config.components["section"] = false;
    EXPECT_TRUE(collect_section_anchors(document, config).empty());
}

// ---------------------------------------------------------------- paragraphs

TEST(JoinedParagraphs, AreOnePlainLineWhenTurnedOn) {
    // Default output makes the first line strong and breaks lines with <br/>. Joined drops the
    // strong and turns each newline into one space but keeps leading blanks, so "  third" leaves
    // three spaces before it.
    const ast::Node node = test_support::paragraph("p", "First line\nsecond line\n  third line");
    const ImageFiles no_images;
    RenderConfig config;
    EXPECT_EQ(render_node(node, builtin_templates(), config, no_images),
              "<p class=\"vlm-paragraph\"><strong>First line</strong><br/>\nsecond line<br/>\n  third line</p>");
    config.paragraphs.joined = true;
    EXPECT_EQ(render_node(node, builtin_templates(), config, no_images),
              "<p class=\"vlm-paragraph\">First line second line   third line</p>");
    // A reference may run across the lines it was wrapped at.
    const SectionAnchors anchors = {{"3", "sec-3"}};
    // With joined paragraphs, "Section\n3." links, unlike the unjoined "Section\n2.1" case,
    // because the newline has become a space before references are found.
    config.links.sections = true;
    EXPECT_EQ(render_node(test_support::paragraph("p", "see Section\n3."), builtin_templates(), config, no_images,
                          &anchors),
              "<p class=\"vlm-paragraph\">see " + section_link("sec-3", "Section 3") + ".</p>");
    // List items keep their lines.
    const ast::Node list = test_support::bullet_list("l", {test_support::list_item("a\nb")});
    // Joining and section links are on here, yet a list item's output must equal the default, so
    // its newline stays a line break.
    EXPECT_EQ(render_node(list, builtin_templates(), config, no_images),
              render_node(list, builtin_templates(), RenderConfig{}, no_images));
}

// ---------------------------------------------------------------- whole pages

ast::Document comfort_document() {
    using test_support::paragraph;
    using test_support::section_with_id;
    // Has text for each comfort: file-like dotted words, an address, a reference broken across a
    // line and references to both sections.
    return test_support::document(
        {section_with_id("1", "Intro", 1, "sec-1",
                         {paragraph("p0", "Read sources.list and a.out,\nthen mail ada@example.org."),
                          paragraph("p1", "See Section 1.1 and § 2 at example.org.")}),
         section_with_id("1.1", "More", 2, "sec-1-1", {paragraph("p2", "Back to section 1.")})});
}

std::string page_with_settings(const std::string& render_section) {
    const test_support::TempDir root;
    // The sidecar file is written only for a non-empty argument, so the empty case renders with no
    // settings file at all.
    if (!render_section.empty()) test_support::write_file(root.path() / "SIDECAR" / "sidecar.yaml", render_section);
    return render_html(comfort_document(), root.path()).value();
}

TEST(WritingComfortPages, AbsentOrOffGiveTheDefaultPageAndOnChangesIt) {
    const std::string absent = page_with_settings("");
    const std::string off = page_with_settings(
        "render:\n  paragraphs:\n    joined: no\n  links:\n    domains: any\n    mail: no\n    sections: no\n");
    const std::string on = page_with_settings(
        "render:\n  paragraphs:\n    joined: yes\n  links:\n    domains: known\n    mail: yes\n    sections: yes\n");
    // Settings written out as off must give the same page as no settings file, byte for byte.
    EXPECT_EQ(off, absent);
    EXPECT_NE(on, absent);
    EXPECT_NE(absent.find(web_link("https://sources.list", "sources.list")), std::string::npos);
    EXPECT_EQ(on.find("https://sources.list"), std::string::npos);
    // The paragraph's newline became one space, "a.out" is not linked and the whole address is a
    // mailto link, all within one joined line.
    EXPECT_NE(on.find("Read sources.list and a.out, then mail <a href=\"mailto:ada@example.org\""), std::string::npos);
    EXPECT_NE(on.find(section_link("sec-1-1", "Section 1.1")), std::string::npos);
    EXPECT_NE(on.find(section_link("sec-1", "section 1")), std::string::npos);
    EXPECT_NE(on.find("§ 2 at " + web_link("https://example.org", "example.org")), std::string::npos);
}

}  // namespace
}  // namespace vellumo::render
