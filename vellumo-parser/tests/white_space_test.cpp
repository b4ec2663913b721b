// White space in the patterns is exactly the Unicode White_Space property, the
// same set that trimming and the blank-line test use. The engine's own "\s"
// also accepts U+180E MONGOLIAN VOWEL SEPARATOR, which is not white space.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "parser_test_support.hpp"
#include "patterns.hpp"
#include "vellumo/internal/text.hpp"
#include "vellumo/parser.hpp"
#include "vellumo/test_support/texts.hpp"

namespace vellumo::parser {
namespace {

// Encodes one code point as UTF-8 through text::append_utf8.
std::string utf8(char32_t cp) {
    std::string out;
    text::append_utf8(out, cp);
    return out;
}

// U+180E, the one code point the engine's own "\s" accepts that is not White_Space.
const std::string mongolian_vowel_separator = utf8(0x180E);

// The White_Space characters outside ASCII.
std::vector<char32_t> non_ascii_white_space() {
    std::vector<char32_t> characters = {0x85, 0xA0, 0x1680, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    // The general spaces U+2000 to U+200A add 11 code points to the 8 listed, 19 in all.
    for (char32_t cp = 0x2000; cp <= 0x200A; ++cp) characters.push_back(cp);
    return characters;
}

// U+000A to U+000D, U+0085, U+2028 and U+2029 are white space but not horizontal, so \h, \H and
// [:blank:] treat them as vertical.
bool is_vertical(char32_t cp) { return (cp >= 0x0A && cp <= 0x0D) || cp == 0x85 || cp == 0x2028 || cp == 0x2029; }

enum class Expected { white_space, not_white_space, horizontal, not_horizontal };

// The expected answer comes from text::is_unicode_whitespace, the same test that trimming and the
// blank-line check use. The horizontal cases remove the vertical code points. The final return is
// reached only for a value outside the four enumerators.
bool expected_match(Expected expected, char32_t cp) {
    const bool white_space = text::is_unicode_whitespace(cp);
    switch (expected) {
        case Expected::white_space: return white_space;
        case Expected::not_white_space: return !white_space;
        case Expected::horizontal: return white_space && !is_vertical(cp);
        case Expected::not_horizontal: return !white_space || is_vertical(cp);
    }
    return false;
}

struct ClassCase {
    std::string name;
    std::string pattern;
    Expected expected;
    // True for the two bare escapes, which are checked against all of Unicode; the other cases use
    // the smaller set.
    bool every_code_point;  // otherwise the code points below U+3100 and a few above
};

std::vector<char32_t> code_points(bool every_code_point) {
    std::vector<char32_t> points;
    // Surrogates U+D800 to U+DFFF are skipped because they have no UTF-8 form. The full range
    // gives 1,112,064 code points, and the reduced one gives U+0000 to U+30FF plus eight points
    // above it.
    const char32_t end = every_code_point ? 0x110000 : 0x3100;
    for (char32_t cp = 0; cp < end; ++cp)
        if (cp < 0xD800 || cp > 0xDFFF) points.push_back(cp);
    if (!every_code_point)
        for (const char32_t cp : {0xD7FF, 0xE000, 0xFEFF, 0xFFFD, 0xFFFF, 0x10000, 0x1D7CE, 0x10FFFF})
            points.push_back(cp);
    return points;
}

TEST(PatternWhiteSpace, ClassesHoldExactlyTheWhiteSpaceProperty) {
    // Every pattern is anchored around a single character. A negated \H class matches what \h
    // matches. Caseless matching must not let case folding change what \S accepts.
    const ClassCase cases[] = {
        {"\\s", R"(^\s$)", Expected::white_space, true},
        {"\\S", R"(^\S$)", Expected::not_white_space, true},
        {"\\s in a class", R"(^[\s]$)", Expected::white_space, false},
        {"\\S in a class", R"(^[\S]$)", Expected::not_white_space, false},
        {"\\s in a negated class", R"(^[^\s]$)", Expected::not_white_space, false},
        {"\\S in a negated class", R"(^[^\S]$)", Expected::white_space, false},
        {"POSIX space", R"(^[[:space:]]$)", Expected::white_space, false},
        {"POSIX negated space", R"(^[[:^space:]]$)", Expected::not_white_space, false},
        {"\\h", R"(^\h$)", Expected::horizontal, false},
        {"\\H", R"(^\H$)", Expected::not_horizontal, false},
        {"\\h in a class", R"(^[\h]$)", Expected::horizontal, false},
        {"\\H in a negated class", R"(^[^\H]$)", Expected::horizontal, false},
        {"POSIX blank", R"(^[[:blank:]]$)", Expected::horizontal, false},
        {"POSIX negated blank", R"(^[[:^blank:]]$)", Expected::not_horizontal, false},
        {"caseless \\S", R"((?i)^\S$)", Expected::not_white_space, false},
    };
    for (const auto& c : cases) {
        // compile and match both return a result. The outer value of match reports an engine
        // failure, and the inner optional reports whether the pattern matched.
        const auto pattern = Pattern::compile("test", c.pattern);
        ASSERT_TRUE(pattern.has_value()) << c.name << ": " << pattern.error().message;
        int mismatches = 0;
        for (const char32_t cp : code_points(c.every_code_point)) {
            const auto match = pattern->match(utf8(cp));
            ASSERT_TRUE(match.has_value()) << c.name;
            // The counter rises only on a mismatch, so at most five code points are reported per
            // case while every one is still checked.
            if (match->has_value() != expected_match(c.expected, cp) && ++mismatches <= 5)
                ADD_FAILURE() << c.name << " on U+" << std::hex << static_cast<unsigned>(cp);
        }
    }
}

struct SyntaxCase {
    std::string name;
    std::string pattern;
    std::string subject;
    bool matches;
};

// Only white-space classes change; escapes, quoting, classes and comments
// keep their meaning.
TEST(PatternWhiteSpace, RewritingKeepsTheRestOfThePattern) {
    // U+180E is the probe: where a white-space class is in effect it must fail to match, and where
    // the text is literal it is not involved.
    const std::string& mvs = mongolian_vowel_separator;
    // The rewrite must read the syntax as the engine does. An escaped backslash leaves "s"
    // literal. Text between \Q and \E, or from \Q to the end, is literal. "\c[" consumes the
    // bracket, so no class opens. A "]" first in a class is a member, not its end. A bracket
    // inside a comment opens nothing. An explicit \x{180e} still matches U+180E, and \p{Zs}
    // excludes it.
    const SyntaxCase cases[] = {
        {"an escaped backslash before s", R"(^\\s$)", "\\s", true},
        {"an escaped backslash before s is no class", R"(^\\s$)", "\\ ", false},
        {"\\s after an escaped backslash", R"(^\\\s$)", "\\ ", true},
        {"quoted text", R"(^\Q\s[\E\s$)", "\\s[ ", true},
        {"white space after quoted text", R"(^\Q\s[\E\s$)", "\\s[" + mvs, false},
        {"quoting to the end", R"(^\Q\s)", "\\s", true},
        {"control escape of a bracket", R"(^\c[\s$)", "\x1b ", true},
        {"control escape of a bracket, U+180E", R"(^\c[\s$)", "\x1b" + mvs, false},
        {"bracket first in a class", R"(^[]\s]+$)", "] ]", true},
        {"bracket first in a class, U+180E", R"(^[]\s]+$)", "]" + mvs, false},
        {"bracket first in a negated class", R"(^[^]\s]$)", mvs, true},
        {"bracket first in a negated class, space", R"(^[^]\s]$)", " ", false},
        {"bracket first in a negated class, bracket", R"(^[^]\s]$)", "]", false},
        {"escaped bracket in a class", R"(^[\]\s]+$)", "] ", true},
        {"escaped bracket in a class, U+180E", R"(^[\]\s]+$)", "]" + mvs, false},
        {"opening bracket in a class", R"(^[[\s]+$)", "[ [", true},
        {"opening bracket in a class, U+180E", R"(^[[\s]+$)", "[" + mvs, false},
        {"a class ends at its bracket", R"(^[a]\s$)", "a ", true},
        {"comment holding a bracket", R"(^(?#[)\s$)", " ", true},
        {"comment holding a bracket, U+180E", R"(^(?#[)\s$)", mvs, false},
        {"hexadecimal escape", R"(^\x{180e}\s$)", mvs + " ", true},
        {"property escape", R"(^\p{Zs}$)", "\xc2\xa0", true},
        {"property escape, U+180E", R"(^\p{Zs}$)", mvs, false},
        {"counted repetition", R"(^a\s{2}b$)",
         "a \xe3\x80\x80"
         "b",
         true},
        {"counted repetition, U+180E", R"(^a\s{2}b$)", "a " + mvs + "b", false},
        {"empty repetition", R"(^\s*$)", "", true},
        {"line and paragraph separators", R"(^\s*$)", "\xe2\x80\xa8\xe2\x80\xa9", true},
        {"digits and white space in one class", R"(^[\d\s]+$)", "1 \xd9\xa1", true},
        {"digits and white space in one class, U+180E", R"(^[\d\s]+$)", "1" + mvs, false},
        {"caseless letters", R"((?i)^\S+$)", "AbC", true},
        {"caseless letters and a space", R"((?i)^\S+$)", "A b", false},
    };
    for (const auto& c : cases) {
        const auto pattern = Pattern::compile("test", c.pattern);
        ASSERT_TRUE(pattern.has_value()) << c.name << ": " << pattern.error().message;
        // A subject is matched only after compilation succeeded, so a rewrite that breaks the
        // pattern fails at the assertion before it.
        const auto match = pattern->match(c.subject);
        ASSERT_TRUE(match.has_value()) << c.name;
        EXPECT_EQ(match->has_value(), c.matches) << c.name;
    }
}

// Texts with no white-space class are returned as they are. This includes "\\s", quoted "\s", "\s"
// inside a comment, and "[:space:]" outside a bracket expression.
TEST(PatternWhiteSpace, PatternsWithoutWhiteSpaceClassesAreUnchanged) {
    const std::string_view texts[] = {
        R"(^v\d{4}\.\d{2}\.\d{2}(?:-\d+)?$)",
        R"(^[a-z]{2,8}$)",
        R"(^\\s\Q\s\E[\d\]](?#\s)\c[)",
        R"([:space:])",
    };
    for (const auto text : texts) EXPECT_EQ(engine_pattern_text(text), text);
}

// The parse error, or the stored metadata (one "key=value" line each) followed
// by the outline of the body.
std::string parsed(std::string_view source) {
    // The source is parsed here for the metadata and again by outline for the body.
    const auto document = parse_document(std::string(source));
    // A failing source gives only its message, with no metadata lines.
    if (!document) return document.error().message;
    std::string out;
    for (const auto& [key, value] : document->metadata) out += key + "=" + value + "\n";
    return out + testing::outline(source);
}

constexpr std::string_view cover = "Title\n\n Author: A\n Version: v2026.04.19\n";

// A source whose body (from line 6 on) is one section holding `content`.
std::string in_section(std::string_view content) {
    return test_support::with_front_matter("1. Intro\n\n" + std::string(content));
}

const std::string front_metadata = "Author=A\nVersion=v2026.04.19\n";
const std::string intro = "section 1. \"Intro\" level=1 id=sec-1 line=6\n";
// Paragraph ids keep the trailing dot of "1.", unlike the section id.
const std::string text_only = intro + "  paragraph p-1.-0 \"Text.\"\n";

// A source whose cover holds a Status entry written as `entry`, one line above
// the section, which starts on line 7.
std::string with_status(std::string_view entry) {
    // The entry goes directly below Version, followed by one blank line and a section holding
    // "Text.".
    return std::string(cover) + std::string(entry) + "\n\n1. Intro\n\nText.\n";
}

const std::string text_only_on_line_7 = "section 1. \"Intro\" level=1 id=sec-1 line=7\n  paragraph p-1.-0 \"Text.\"\n";

struct SourceCase {
    std::string name;
    std::string source;
    std::string expected;
};

TEST(SourceWhiteSpace, MongolianVowelSeparatorIsText) {
    const std::string& mvs = mongolian_vowel_separator;
    // U+180E never separates anything. Lines shaped like headings, bullets and ordered items stay
    // paragraphs, even directly below a bullet item, and a leading U+180E is not indentation. A
    // cover value keeps it as its first character, and a Version value that starts with it fails
    // validation.
    const SourceCase cases[] = {
        {"heading-like line", in_section("Text.\n\n2" + mvs + "Next\n\nMore.\n"),
         front_metadata + intro + "  paragraph p-1.-0 \"Text.\"\n  paragraph p-1.-1 \"2" + mvs +
             "Next\"\n  paragraph p-1.-2 \"More.\"\n"},
        {"heading-like line after a dotted number", in_section("Text.\n\n2." + mvs + "Next\n"),
         front_metadata + intro + "  paragraph p-1.-0 \"Text.\"\n  paragraph p-1.-1 \"2." + mvs + "Next\"\n"},
        {"bullet-like line", in_section("-" + mvs + "b\n"),
         front_metadata + intro + "  paragraph p-1.-0 \"-" + mvs + "b\"\n"},
        {"bullet-like line below a bullet item", in_section("- a\n-" + mvs + "b\n"),
         front_metadata + intro + "  bullet_list bl-1.-0\n    item li-1.-b0-0 \"a\"\n  paragraph p-1.-0 \"-" + mvs +
             "b\"\n"},
        {"separator before a bullet", in_section(mvs + "- b\n"),
         front_metadata + intro + "  paragraph p-1.-0 \"" + mvs + "- b\"\n"},
        {"ordered-item-like line", in_section("1)" + mvs + "b\n"),
         front_metadata + intro + "  paragraph p-1.-0 \"1)" + mvs + "b\"\n"},
        {"cover value keeps a leading separator", with_status(" Status:" + mvs + "draft"),
         "Author=A\nStatus=" + mvs + "draft\nVersion=v2026.04.19\n" + text_only_on_line_7},
        {"cover value keeps a separator after the space", with_status(" Status: " + mvs + "draft"),
         "Author=A\nStatus=" + mvs + "draft\nVersion=v2026.04.19\n" + text_only_on_line_7},
        {"version with a leading separator",
         "Title\n\n Author: A\n Version:" + mvs + "v2026.04.19\n\n1. Intro\n\nText.\n",
         "Cover validation error: 'Version' must match vYYYY.MM.DD or vYYYY.MM.DD-XXX."},
        {"version with a separator after the space",
         "Title\n\n Author: A\n Version: " + mvs + "v2026.04.19\n\n1. Intro\n\nText.\n",
         "Cover validation error: 'Version' must match vYYYY.MM.DD or vYYYY.MM.DD-XXX."},
    };
    for (const auto& c : cases) EXPECT_EQ(parsed(c.source), c.expected) << c.name;
}

std::string code_point_name(char32_t cp) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    std::string hex;
    // Four hexadecimal digits, which is enough for every code point the loop passes, since all lie
    // below U+10000.
    for (int shift = 12; shift >= 0; shift -= 4) hex += digits[(cp >> shift) & 0xF];
    return "U+" + hex;
}

TEST(SourceWhiteSpace, WhiteSpaceCharactersSeparateAsBefore) {
    // Every non-ASCII White_Space code point must separate like a space: it ends a heading number
    // and a bullet or item marker, and it is trimmed from cover values, so Version validates.
    for (const char32_t cp : non_ascii_white_space()) {
        // U+00A0 takes two bytes, which is an even indentation, so the bullet reads as an indented
        // first item. U+3000 takes three bytes, an odd count, which breaks the 2-space steps.
        const std::string ws = utf8(cp);
        // Indentation is counted in bytes: an odd count breaks the 2-space
        // steps, an even one makes an indented first item.
        const std::string indented_bullet_error =
            ws.size() % 2 == 1 ? "Line 8: Nested bullet indentation must use exact 2-space steps."
                               : "Line 8: Invalid nested bullet structure.";
        const SourceCase cases[] = {
            {"heading", in_section("Text.\n\n2" + ws + "Next\n\nMore.\n"),
             front_metadata + text_only + "section 2 \"Next\" level=1 id=sec-2 line=10\n  paragraph p-2-0 \"More.\"\n"},
            {"bullet", in_section("-" + ws + "b\n"),
             front_metadata + intro + "  bullet_list bl-1.-0\n    item li-1.-b0-0 \"b\"\n"},
            {"indented bullet", in_section(ws + "- b\n"), indented_bullet_error},
            {"ordered item", in_section("1)" + ws + "b\n"),
             front_metadata + intro + "  ordered_list ol-1.-0\n    item li-1.-o0-0 \"b\"\n"},
            {"cover value", with_status(" Status:" + ws + "draft"),
             "Author=A\nStatus=draft\nVersion=v2026.04.19\n" + text_only_on_line_7},
            {"version", "Title\n\n Author: A\n Version:" + ws + "v2026.04.19\n\n1. Intro\n\nText.\n",
             front_metadata + text_only},
        };
        // The code point is named in the failure, since the same six cases repeat for each one.
        for (const auto& c : cases)
            EXPECT_EQ(parsed(c.source), c.expected) << c.name << " with " << code_point_name(cp);
    }
}

}  // namespace
}  // namespace vellumo::parser
