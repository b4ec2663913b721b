#include "inline.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vellumo/internal/text.hpp"

namespace {

using vellumo::render::escape_html;
using vellumo::render::is_link_domain;
using vellumo::render::render_inline;
using vellumo::render::split_link_tail;

std::string link(std::string_view target, std::string_view text) {
    return "<a href=\"" + std::string(target) + "\" target=\"_blank\" rel=\"noopener noreferrer\">" +
           std::string(text) + "</a>";
}

struct Case {
    std::string input;
    std::string expected;
};

// ---------------------------------------------------------------- escaping

TEST(EscapeHtml, ReplacesMarkupCharactersAndOpeningBraces) {
    const std::vector<Case> cases = {
        {"", ""},
        {"plain text", "plain text"},
        {"a & b", "a &amp; b"},
        {"<p>", "&lt;p&gt;"},
        {"say \"hi\"", "say &quot;hi&quot;"},
        {"Tom's", "Tom&#39;s"},
        {"&amp;", "&amp;amp;"},
        {"&#39;", "&amp;#39;"},
        {"{TITLE}", "&#123;TITLE}"},
        {"}", "}"},
        {"line\nfeed\r\ttab", "line\nfeed\r\ttab"},
        {"Überblick \xE2\x80\xA8", "Überblick \xE2\x80\xA8"},
        {"&<>\"'{", "&amp;&lt;&gt;&quot;&#39;&#123;"},
    };
    for (const auto& c : cases) EXPECT_EQ(escape_html(c.input), c.expected) << c.input;
}

TEST(EscapeHtml, AppendKeepsWhatIsAlreadyThere) {
    std::string out = "<b>";
    vellumo::render::append_escaped_html(out, "a<b");
    EXPECT_EQ(out, "<b>a&lt;b");
}

// ---------------------------------------------------------------- link tails

TEST(SplitLinkTail, SplitsPunctuationAndUnopenedClosingBrackets) {
    struct TailCase {
        std::string token, core, tail;
    };
    const std::vector<TailCase> cases = {
        {"", "", ""},
        {"example.com", "example.com", ""},
        {"example.com.", "example.com", "."},
        {"a!,.:;?", "a", "!,.:;?"},
        {"...", "", "..."},
        {"https://x.org/a).", "https://x.org/a", ")."},
        {"https://en.wikipedia.org/wiki/Foo_(bar)", "https://en.wikipedia.org/wiki/Foo_(bar)", ""},
        {"https://en.wikipedia.org/wiki/Foo_(bar)).", "https://en.wikipedia.org/wiki/Foo_(bar))", "."},
        {"a]", "a", "]"},
        {"a[b]", "a[b]", ""},
        {"a}", "a", "}"},
        {"{a}.", "{a}", "."},
        {"a).)", "a", ").)"},
        {"a)b)", "a)b", ")"},
        {"(a", "(a", ""},
        // The opening bracket counts wherever it stands, balanced or not.
        {"(a))", "(a))", ""},
        {"a(b]", "a(b", "]"},
        {"a-", "a-", ""},
    };
    for (const auto& c : cases) {
        const auto [core, tail] = split_link_tail(c.token);
        EXPECT_EQ(core, c.core) << c.token;
        EXPECT_EQ(tail, c.tail) << c.token;
    }
}

// ---------------------------------------------------------------- domains

TEST(IsLinkDomain, AcceptsHostsWithLowercaseTopLabel) {
    for (const std::string_view core :
         {"example.com", "example.com/docs/page.html", "example.com/", "/example.com", "notes.txt", "sidecar.yaml",
          "sub.example.co.uk", "a-b.example.org", "x1.io", "1x.io", "v1.example.com", "Example.com", "example.com/a(b)",
          "example.com/a.B"})
        EXPECT_TRUE(is_link_domain(core)) << core;
}

TEST(IsLinkDomain, RejectsEverythingElse) {
    for (const std::string_view core : {
             "",
             "/",
             "localhost",
             "example.COM",  // uppercase last label
             "example.c",    // one-letter last label
             "example.c0m",  // digit in the last label
             "V1.2.3",
             "v1.2",
             "1.2",
             "2026.04.19",
             "/1.2/",  // versions and decimals
             "V1.2a",  // last label holds a digit
             "user@example.com",
             "http://example.com",
             "123.com",  // first label without a letter
             "a..com",
             ".com",
             "example.com.",  // empty labels
             "-a.com",
             "a-.com",
             "a.-b.com",
             "a.b-.com",
             "a_b.com",
             "ex ample.com",
             "exämple.com",
             "a/b.com",          // host ends at the first slash
             "example.com/a@b",  // "@" anywhere in the core
             "example.com/x://y",
         })
        EXPECT_FALSE(is_link_domain(core)) << core;
}

// ---------------------------------------------------------------- running text

TEST(RenderInline, LinksAndPlainText) {
    const std::string example = link("https://example.com", "https://example.com");
    const std::vector<Case> cases = {
        {"", ""},
        {"Hello world", "Hello world"},
        {"See https://example.com.", "See " + example + "."},
        {"(https://example.com)", "(" + example + ")"},
        {"https://en.wikipedia.org/wiki/Foo_(bar)",
         link("https://en.wikipedia.org/wiki/Foo_(bar)", "https://en.wikipedia.org/wiki/Foo_(bar)")},
        {"https://example.com\"x", example + "&quot;x"},
        {"https://example.com<b>", example + "&lt;b&gt;"},
        {"https://example.com'", example + "&#39;"},
        {"mailto:someone@example.com", link("mailto:someone@example.com", "mailto:someone@example.com")},
        {"http://", link("http://", "http://")},
        {"http://a.b/?x=1&y=2", link("http://a.b/?x=1&amp;y=2", "http://a.b/?x=1&amp;y=2")},
        {"https://x.org/{a}", link("https://x.org/&#123;a}", "https://x.org/&#123;a}")},
        // Capitalised schemes are no scheme links; the host may still qualify.
        {"HTTPS://Example.com/x", "HTTPS://" + link("https://Example.com/x", "Example.com/x")},
        {"Mailto:a", "Mailto:a"},
        // A scheme inside a word starts a link where it begins.
        {"seehttps://example.com", "see" + example},
        {"example.com/docs", link("https://example.com/docs", "example.com/docs")},
        {"example.COM example.c", "example.COM example.c"},
        {"notes.txt and sidecar.yaml",
         link("https://notes.txt", "notes.txt") + " and " + link("https://sidecar.yaml", "sidecar.yaml")},
        {"V1.2.3 1.2 2026.04.19 V1.2a", "V1.2.3 1.2 2026.04.19 V1.2a"},
        {"user@example.com", "user@" + link("https://example.com", "example.com")},
        {"foo_notes.txt", "foo_" + link("https://notes.txt", "notes.txt")},
        {"Visit (docs.example.org/guide), then",
         "Visit (" + link("https://docs.example.org/guide", "docs.example.org/guide") + "), then"},
        {"a(example.com)", "a(" + link("https://example.com", "example.com") + ")"},
        {"wiki.example.org/page?", link("https://wiki.example.org/page", "wiki.example.org/page") + "?"},
        {"example.com/a@b", "example.com/a@b"},
        {"café.com", "café.com"},
        {"example.com\xC2\xA0next", link("https://example.com", "example.com") + "\xC2\xA0next"},
        {"example.com\xE2\x80\xA8", link("https://example.com", "example.com") + "\xE2\x80\xA8"},
        // Line feeds break lines; carriage returns are copied.
        {"a\nb", "a<br/>\nb"},
        {"a\r\nb", "a\r<br/>\nb"},
        {"example.com\n", link("https://example.com", "example.com") + "<br/>\n"},
        {"Tom's <tag> & {TITLE}", "Tom&#39;s &lt;tag&gt; &amp; &#123;TITLE}"},
        // Malformed UTF-8 is copied, never taken for white space.
        {"example.com\xE2\x80", "example.com\xE2\x80"},
        {"x\xC2 y", "x\xC2 y"},
    };
    for (const auto& c : cases) EXPECT_EQ(render_inline(c.input), c.expected) << c.input;
}

TEST(RenderInline, AppendKeepsWhatIsAlreadyThere) {
    std::string out = "<p>";
    vellumo::render::append_inline(out, "x\ny");
    EXPECT_EQ(out, "<p>x<br/>\ny");
}

// ---------------------------------------------------------------- against the literal rule

// The tail rule as written: the opening-bracket test looks at the remaining token.
std::pair<std::string_view, std::string_view> literal_split_link_tail(std::string_view token) {
    std::size_t end = token.size();
    while (end > 0) {
        const char last = token[end - 1];
        const std::string_view remaining = token.substr(0, end);
        const bool is_tail = std::string_view("!,.:;?").find(last) != std::string_view::npos ||
                             (last == ')' && remaining.find('(') == std::string_view::npos) ||
                             (last == ']' && remaining.find('[') == std::string_view::npos) ||
                             (last == '}' && remaining.find('{') == std::string_view::npos);
        if (!is_tail) break;
        --end;
    }
    return {token.substr(0, end), token.substr(end)};
}

// The running-text rule as written, character by character, testing every
// position afresh (quadratic, for comparison only).
std::string literal_render_inline(std::string_view text) {
    std::vector<char32_t> chars;
    for (std::size_t pos = 0; pos < text.size();) chars.push_back(vellumo::text::decode_utf8(text, pos));
    const auto utf8 = [&](std::size_t from, std::size_t to) {
        std::string out;
        for (std::size_t i = from; i < to; ++i) vellumo::text::append_utf8(out, chars[i]);
        return out;
    };
    const auto is_stop = [](char32_t c) {
        return vellumo::text::is_unicode_whitespace(c) || c == U'"' || c == U'\'' || c == U'<' || c == U'>';
    };
    const auto token_end = [&](std::size_t from) {
        while (from < chars.size() && !is_stop(chars[from])) ++from;
        return from;
    };
    const auto link_markup = [](std::string_view target, std::string_view text) {
        return "<a href=\"" + escape_html(target) + "\" target=\"_blank\" rel=\"noopener noreferrer\">" +
               escape_html(text) + "</a>";
    };

    std::string out;
    std::size_t pos = 0;
    while (pos < chars.size()) {
        const std::string rest = utf8(pos, chars.size());
        const bool scheme = rest.starts_with("https://") || rest.starts_with("http://") || rest.starts_with("mailto:");
        const char32_t c = chars[pos];
        const bool alnum = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
        if (scheme || alnum) {
            const std::size_t end = token_end(pos);
            const std::string token = utf8(pos, end);
            const auto [core, tail] = literal_split_link_tail(token);
            if (scheme || is_link_domain(core)) {
                out += link_markup(scheme ? std::string(core) : "https://" + std::string(core), core);
                out += escape_html(tail);
                pos = end;
                continue;
            }
        }
        out += c == U'\n' ? std::string("<br/>\n") : escape_html(utf8(pos, pos + 1));
        ++pos;
    }
    return out;
}

// Pieces chosen so that random texts hit every branch of the link rules.
const std::vector<std::string>& text_pieces() {
    static const std::vector<std::string> pieces = {
        "a",        "b",       "e",       "x",   "m",   "o",        "c",
        "v",        "V",       "Z",       "0",   "7",   ".",        ".",
        ".",        "-",       "-",       "/",   "/",   "@",        ":",
        "(",        ")",       "[",       "]",   "{",   "}",        "!",
        "?",        ",",       ";",       "_",   " ",   "\n",       "\r",
        "\"",       "'",       "<",       "&",   "é",   "\xC2\xA0", "\xE2\x80\xA8",
        "https://", "http://", "mailto:", "://", "com", "org",      "io",
        "example.", "www",     "v1.",     "1.2", "tt",  "p",
    };
    return pieces;
}

std::string random_text(std::mt19937& rng, std::size_t max_pieces) {
    const auto& pieces = text_pieces();
    std::uniform_int_distribution<std::size_t> count(0, max_pieces);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::string text;
    for (std::size_t n = count(rng); n > 0; --n) text += pieces[pick(rng)];
    return text;
}

TEST(RenderInline, MatchesTheLiteralRuleOnGeneratedTexts) {
    std::mt19937 rng(20260419);
    for (int i = 0; i < 30000; ++i) {
        const std::string text = random_text(rng, i % 3 == 0 ? 60 : 20);
        ASSERT_EQ(render_inline(text), literal_render_inline(text)) << "text: " << text;
    }
}

TEST(SplitLinkTail, MatchesTheLiteralRuleOnGeneratedTokens) {
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        const std::string token = random_text(rng, 20);
        ASSERT_EQ(split_link_tail(token), literal_split_link_tail(token)) << "token: " << token;
    }
}

TEST(RenderInline, EveryUnicodeWhiteSpaceCharacterEndsALinkToken) {
    for (char32_t cp = 0x80; cp <= 0x10FFFF; ++cp) {
        if (!vellumo::text::is_unicode_whitespace(cp)) continue;
        std::string space;
        vellumo::text::append_utf8(space, cp);
        EXPECT_EQ(render_inline("example.com" + space + "x"), link("https://example.com", "example.com") + space + "x")
            << "U+" << std::hex << static_cast<std::uint32_t>(cp);
    }
}

// Characters that look like white space but lack the White_Space property,
// U+180E among them (its lead byte E1 is shared with U+1680), stay inside the
// token: "com" followed by one of them is no top label, so nothing is linked.
TEST(RenderInline, CharactersOutsideWhiteSpaceContinueALinkToken) {
    const std::pair<const char*, std::string> cases[] = {
        {"U+180E mongolian vowel separator", "\xE1\xA0\x8E"},
        {"U+200B zero width space", "\xE2\x80\x8B"},
        {"U+2060 word joiner", "\xE2\x81\xA0"},
        {"U+FEFF zero width no-break space", "\xEF\xBB\xBF"},
    };
    for (const auto& [name, character] : cases)
        EXPECT_EQ(render_inline("example.com" + character + "x"), "example.com" + character + "x") << name;
}

TEST(RenderInline, LongWordsWithoutLinksComeOutEscapedOnly) {
    std::string word;
    for (int i = 0; word.size() < 10000; ++i) word += i % 7 == 0 ? "a.b/" : "x-1.";
    const std::string text = word + " " + word + "&";
    EXPECT_EQ(render_inline(text), text.substr(0, text.size() - 1) + "&amp;");
}

}  // namespace
