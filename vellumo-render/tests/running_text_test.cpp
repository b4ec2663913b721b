// Running text where its rules meet: escapes next to links, links at the
// text's start and end, trailing punctuation, white space beyond ASCII, dotted
// words, "@" and ":", and section references, each under the render settings
// that change the link rules. The expected HTML is what the renderer wrote
// before running text became one pass over its bytes.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "inline.hpp"

namespace {

using vellumo::render::append_inline;
using vellumo::render::InlineOptions;
using vellumo::render::SectionAnchors;

// Bit flags so one case can combine settings; every_setting is all three together.
enum Settings : unsigned {
    defaults = 0,
    known_domains = 1,  // links: domains: known
    whole_mail = 2,     // links: mail: yes
    sections = 4,       // links: sections: yes
    every_setting = 7,
};

// The markup every external link must carry, opening in a new tab with noopener noreferrer. Target
// and text are pasted in as given, so expectations pass them already escaped.
std::string link(std::string_view target, std::string_view text) {
    return "<a href=\"" + std::string(target) + "\" target=\"_blank\" rel=\"noopener noreferrer\">" +
           std::string(text) + "</a>";
}

// A section reference links to an anchor within the page and carries no target or rel.
std::string section_link(std::string_view anchor, std::string_view text) {
    return "<a class=\"vlm-section-link\" href=\"#" + std::string(anchor) + "\">" + std::string(text) + "</a>";
}

// Maps section numbers 2.1 and 3 to anchors. It is a function-local static, so options can keep
// pointing at it for the whole run.
const SectionAnchors& anchors() {
    static const SectionAnchors anchors = {{"2.1", "s-2-1"}, {"3", "s-3"}};
    return anchors;
}

// Section references are switched on by a non-null pointer to the anchor table, not by a boolean.
InlineOptions options_for(unsigned settings) {
    return InlineOptions{.known_domains_only = (settings & known_domains) != 0,
                         .whole_mail_addresses = (settings & whole_mail) != 0,
                         .sections = (settings & sections) != 0 ? &anchors() : nullptr};
}

struct Case {
    std::string_view what;
    unsigned settings;
    std::string input;
    std::string expected;
};

// Escapes next to links, in one run with them.
std::vector<Case> escapes_beside_links() {
    // Escapable characters become entities even inside the same run as a link, and both href and
    // link text carry the escaped forms. Only the opening brace is escaped, not the closing one. A
    // domain with an escape only before it still links, while one with escapes on both sides stays
    // plain text.
    return {
        {"an escape before a domain in one run", defaults, "a&notes.txt",
         std::string("a&amp;") + link("https://notes.txt", "notes.txt")},
        {"a brace before a domain", defaults, "x{docs.example.org",
         std::string("x&#123;") + link("https://docs.example.org", "docs.example.org")},
        {"escapes on both sides", defaults, "&example.com&", std::string("&amp;example.com&amp;")},
        {"an escape inside the path", defaults, "example.com/a&b",
         link("https://example.com/a&amp;b", "example.com/a&amp;b")},
        {"escapes before and after the hint", defaults, "a&b:https://x.org/{y}",
         std::string("a&amp;b:") + link("https://x.org/&#123;y}", "https://x.org/&#123;y}")},
        {"two escapes and two dots", defaults, "a&b.c&d.io",
         std::string("a&amp;b.c&amp;") + link("https://d.io", "d.io")},
        {"quotes and angle brackets end the token", defaults, "<example.com>\"notes.txt\"'a.io'",
         std::string("&lt;") + link("https://example.com", "example.com") + "&gt;&quot;" +
             link("https://notes.txt", "notes.txt") + "&quot;&#39;" + link("https://a.io", "a.io") + "&#39;"},
        {"an escaped run without a link", defaults, "Tom&Jerry{x} 1.5&2",
         std::string("Tom&amp;Jerry&#123;x} 1.5&amp;2")},
    };
}

// Links at the text's start and end, and the punctuation that stays outside.
std::vector<Case> text_edges_and_tails() {
    // A link may be the whole text or touch either end. Trailing dots, commas and other
    // punctuation stay outside the link. A closing bracket stays inside only when its opening
    // bracket is in the path. A bare scheme still becomes a link, and with mailto the colon is
    // left outside.
    return {
        {"a link as the whole text", defaults, "example.com", link("https://example.com", "example.com")},
        {"a link at the end", defaults, "see example.com",
         std::string("see ") + link("https://example.com", "example.com")},
        {"a link at the start", defaults, "example.com is", link("https://example.com", "example.com") + " is"},
        {"a scheme link at the end", defaults, "at https://example.com/path?q=1",
         std::string("at ") + link("https://example.com/path?q=1", "https://example.com/path?q=1")},
        {"a lone dot and colon", defaults, ". :", std::string(". :")},
        {"a colon at the end", defaults, "note:", std::string("note:")},
        {"a dot before the end", defaults, "a.", std::string("a.")},
        {"a full stop after a link", defaults, "example.com.", link("https://example.com", "example.com") + "."},
        {"brackets around a link", defaults, "(example.com).",
         std::string("(") + link("https://example.com", "example.com") + ")."},
        {"a bracket inside the path", defaults, "example.com/a(b).",
         link("https://example.com/a(b)", "example.com/a(b)") + "."},
        {"a closing bracket without its opening one", defaults, "example.com/a]!?",
         link("https://example.com/a", "example.com/a") + "]!?"},
        {"only tail", defaults, "...,;:!?", std::string("...,;:!?")},
        {"a scheme with nothing after it", defaults, "http://, mailto:.",
         link("http://", "http://") + ", " + link("mailto", "mailto") + ":."},
    };
}

// White space beyond ASCII ends a token; malformed UTF-8 does not.
std::vector<Case> white_space_beyond_ascii() {
    // No-break, line-separator, ideographic and ogham spaces end a token just as ASCII spaces do.
    // An incomplete sequence or a lone lead byte at the end does not, so that run stays plain.
    // Each line feed becomes <br/> followed by the line feed, and a carriage return is kept as is.
    return {
        {"no-break spaces around a link", defaults,
         "a\xC2\xA0"
         "example.com\xC2\xA0"
         "b",
         std::string("a\xC2\xA0") + link("https://example.com", "example.com") +
             "\xC2\xA0"
             "b"},
        {"a line separator after a link", defaults, "notes.txt\xE2\x80\xA8x",
         link("https://notes.txt", "notes.txt") + "\xE2\x80\xA8x"},
        {"an ideographic space before a link", defaults,
         "\xE3\x80\x80"
         "example.com",
         std::string("\xE3\x80\x80") + link("https://example.com", "example.com")},
        {"an ogham space mark after a link", defaults, "example.com\xE1\x9A\x80",
         link("https://example.com", "example.com") + "\xE1\x9A\x80"},
        {"a malformed sequence is no stop", defaults, "example.com\xE2\x80x", std::string("example.com\xE2\x80x")},
        {"a lead byte at the end", defaults, "example.com\xE2", std::string("example.com\xE2")},
        {"tabs, returns and line feeds", defaults, "a\texample.com\r\nnotes.txt\n\n",
         std::string("a\t") + link("https://example.com", "example.com") + "\r<br/>\n" +
             link("https://notes.txt", "notes.txt") + "<br/>\n<br/>\n"},
        {"a line feed inside a run", defaults, "a.b\nc.io", std::string("a.b<br/>\n") + link("https://c.io", "c.io")},
    };
}

// Dotted words that are links, and those that are not.
std::vector<Case> dotted_words() {
    // Dotted numbers, versions, abbreviations and words with a capital after the dot stay plain,
    // while file names such as notes.txt link by default. With known_domains, README.md and
    // example.org still link but notes.txt and sources.list do not. Non-ASCII letters split
    // straße.de so that only e.de links, yet leave café.com wholly plain.
    return {
        {"dates and versions", defaults, "2026.04.19 v1.2.3 V2.0 1.5", std::string("2026.04.19 v1.2.3 V2.0 1.5")},
        {"file names", defaults, "notes.txt sources.list README.md",
         link("https://notes.txt", "notes.txt") + " " + link("https://sources.list", "sources.list") + " " +
             link("https://README.md", "README.md")},
        {"file names with known domains only", known_domains, "notes.txt sources.list README.md example.org",
         std::string("notes.txt sources.list ") + link("https://README.md", "README.md") + " " +
             link("https://example.org", "example.org")},
        {"abbreviations", defaults, "e.g. i.e. etc. a.b.c", std::string("e.g. i.e. etc. a.b.c")},
        {"capitals after the dot", defaults, "foo.Bar foo.bAR", std::string("foo.Bar foo.bAR")},
        {"a dot before a digit, then a domain", defaults, "x1.2.example.com",
         link("https://x1.2.example.com", "x1.2.example.com")},
        {"a long dotted word", defaults,
         "a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.io",
         link("https://a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.io",
              "a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.io")},
        {"non-ASCII letters", defaults,
         "stra\xC3\x9F"
         "e.de caf\xC3\xA9.com \xC3\xBC"
         "ber.io",
         std::string("stra\xC3\x9F") + link("https://e.de", "e.de") + " caf\xC3\xA9.com \xC3\xBC" +
             link("https://ber.io", "ber.io")},
    };
}

// Mail addresses and other "@".
std::vector<Case> at_signs() {
    // By default only the domain after @ links and the name stays text. whole_mail links the full
    // address as mailto:, but with two @ signs it falls back to the domain alone. An @ inside a
    // path leaves the whole token plain. With known_domains, a whole address links only if its
    // domain is known.
    return {
        {"a mail address", defaults, "mail@host.io", std::string("mail@") + link("https://host.io", "host.io")},
        {"a mail address linked whole", whole_mail, "mail@host.io.", link("mailto:mail@host.io", "mail@host.io") + "."},
        {"two at signs", defaults, "a@b@c.io", std::string("a@b@") + link("https://c.io", "c.io")},
        {"two at signs linked whole", whole_mail, "a@b@c.io", std::string("a@b@") + link("https://c.io", "c.io")},
        {"an at sign first", defaults, "@host.io", std::string("@") + link("https://host.io", "host.io")},
        {"an at sign without a domain", defaults, "x@y a@b.c", std::string("x@y a@b.c")},
        {"an at sign inside a path", defaults, "example.com/a@b", std::string("example.com/a@b")},
        {"a mail scheme", defaults, "mailto:a@b.io", link("mailto:a@b.io", "mailto:a@b.io")},
        {"a mail scheme with whole addresses", whole_mail, "mailto:a@b.io x:a@b.io",
         link("mailto:a@b.io", "mailto:a@b.io") + " x:" + link("mailto:a@b.io", "a@b.io")},
        {"an address with known domains only", known_domains | whole_mail, "ada@example.org ada@notes.txt",
         link("mailto:ada@example.org", "ada@example.org") + " ada@notes.txt"},
        {"an address in brackets", whole_mail, "(ada@example.org).",
         std::string("(") + link("mailto:ada@example.org", "ada@example.org") + ")."},
    };
}

// Schemes and other ":".
std::vector<Case> colons() {
    return {
        {"a colon before a domain", defaults, "a:b.com", std::string("a:") + link("https://b.com", "b.com")},
        {"a scheme inside a word", defaults, "seehttps://example.com",
         std::string("see") + link("https://example.com", "https://example.com")},
        {"a capitalised scheme", defaults, "HTTPS://Example.com/x",
         std::string("HTTPS://") + link("https://Example.com/x", "Example.com/x")},
        {"a scheme after an at sign", defaults, "x@https://example.com",
         std::string("x@") + link("https://example.com", "https://example.com")},
        {"a scheme separator alone", defaults, "://example.com",
         std::string("://") + link("https://example.com", "example.com")},
        {"colons only", defaults, ":: a:b", std::string(":: a:b")},
    };
}

// References to sections, with links and line feeds beside them.
std::vector<Case> section_references() {
    // With anchors set, "Section", "section" or the section sign, then a space or no-break space
    // and a listed number, links to that number's anchor. Trailing punctuation and brackets stay
    // outside the link, and unlisted numbers stay plain. In the last case, known_domains drops
    // notes.txt while whole_mail turns the address into a mailto link.
    return {
        {"a section reference", sections, "See Section 2.1.",
         std::string("See ") + section_link("s-2-1", "Section 2.1") + "."},
        {"references in brackets", sections, "(\xC2\xA7 2.1) [section 3]",
         std::string("(") + section_link("s-2-1", "\xC2\xA7 2.1") + ") [" + section_link("s-3", "section 3") + "]"},
        {"a reference with a no-break space", sections,
         "Section\xC2\xA0"
         "2.1:",
         section_link("s-2-1",
                      "Section\xC2\xA0"
                      "2.1") +
             ":"},
        {"an unknown section", sections, "Section 9.9 and section 2", std::string("Section 9.9 and section 2")},
        {"a reference beside a link", sections, "Section 3 example.com",
         section_link("s-3", "Section 3") + " " + link("https://example.com", "example.com")},
        {"a reference after a line feed", sections, "x\nSection 2.1",
         std::string("x<br/>\n") + section_link("s-2-1", "Section 2.1")},
        {"every setting", every_setting, "Section 2.1: ada@example.org, notes.txt & https://x.org",
         section_link("s-2-1", "Section 2.1") + ": " + link("mailto:ada@example.org", "ada@example.org") +
             ", notes.txt &amp; " + link("https://x.org", "https://x.org")},
    };
}

// Joins the groups in order; a failing case is identified by its label, not its position.
std::vector<Case> cases() {
    std::vector<Case> all;
    for (const auto& group : {escapes_beside_links(), text_edges_and_tails(), white_space_beyond_ascii(),
                              dotted_words(), at_signs(), colons(), section_references()})
        all.insert(all.end(), group.begin(), group.end());
    return all;
}

TEST(RunningText, TrickyRunsGiveTheirHtml) {
    for (const Case& c : cases()) {
        std::string out;
        append_inline(out, c.input, options_for(c.settings));
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

// A run that the link rules take over after an escape was written is taken
// back to where it began, never past what the string held before.
TEST(RunningText, AppendingKeepsWhatIsAlreadyThere) {
    // The prefix already holds an entity and quotes, so a rewind that counted back through escapes
    // instead of to the run's own start would corrupt it.
    for (const Case& c : cases()) {
        std::string out = "<p class=\"x&amp;y\">";
        append_inline(out, c.input, options_for(c.settings));
        EXPECT_EQ(out, "<p class=\"x&amp;y\">" + c.expected) << c.what;
    }
}

// Links are written straight into the string's storage; a string that grows
// many times on the way keeps every byte.
TEST(RunningText, ManyLinksInAGrowingString) {
    std::string text;
    std::string expected;
    // 2000 short .io words, with a line feed after the first and every seventh one after it, make
    // the output outgrow its starting capacity many times.
    for (int i = 0; i < 2000; ++i) {
        const std::string word = "w" + std::to_string(i) + ".io";
        text += word + (i % 7 == 0 ? "\n" : " ");
        expected += link("https://" + word, word) + (i % 7 == 0 ? "<br/>\n" : " ");
    }
    // Starting lengths 0, 1 and 100, each with a tight capacity requested, make the reallocations
    // land at different points in the output.
    for (const std::size_t start : {std::size_t{0}, std::size_t{1}, std::size_t{100}}) {
        std::string out(start, '>');
        out.shrink_to_fit();
        // Called without options, so the defaults apply and every word.io links.
        append_inline(out, text);
        EXPECT_EQ(out, std::string(start, '>') + expected) << start;
    }
}

}  // namespace
