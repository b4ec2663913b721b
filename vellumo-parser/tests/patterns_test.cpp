/*
 * Exercises the regular expressions in Patterns, compiled once and shared by every test, on
 * matching and failing lines for headings, bullets, ordered items, cover entries, versions and
 * languages. groups_of folds a match into "group1|group2", so each case states both captures in
 * one string, or nullopt for no match. The last two tests cover Pattern::compile itself: a syntax
 * error returns the engine's own message, and a match that exceeds its limit is an error naming
 * the pattern rather than a non-match.
 */
#include "patterns.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vellumo::parser {
namespace {

// The dereference assumes compilation succeeds; the function-local static compiles the patterns
// once, on first use.
const Patterns& patterns() {
    static const Patterns compiled = *Patterns::compile();
    return compiled;
}

// Group 1 and group 2 joined with "|", or nullopt when there is no match.
std::optional<std::string> groups_of(const Pattern& pattern, std::string_view subject) {
    // The outer result fails only on an engine error; the optional inside it is empty when the
    // subject does not match.
    auto match = pattern.match(subject);
    // An engine error fails the test, and the case is then treated as no match.
    EXPECT_TRUE(match.has_value()) << subject;
    if (!match || !*match) return std::nullopt;
    return std::string((*match)->group(1)) + "|" + std::string((*match)->group(2));
}

struct MatchCase {
    std::string subject;
    std::optional<std::string> groups;
};

TEST(Patterns, Heading) {
    // Separators may be non-ASCII white space such as U+3000 or U+0085, and digits may be
    // non-ASCII. White space must follow the number: "1.Title" fails. In "1.2.  Two  spaces" the
    // trailing dot stays in group 1, the extra separator space is dropped, and inner spaces are
    // kept.
    const MatchCase cases[] = {
        {"1. Purpose", "1.|Purpose"},
        {"1.1 Supported Concept", "1.1|Supported Concept"},
        {"1.2.  Two  spaces", "1.2.|Two  spaces"},
        {"2.3\xe3\x80\x80Ideographic", "2.3|Ideographic"},
        {"\xd9\xa1.\xd9\xa2 Arabic-Indic", "\xd9\xa1.\xd9\xa2|Arabic-Indic"},
        {"1\xc2\x85Next line", "1|Next line"},
        {"1..2 Two dots", std::nullopt},
        {"1.Title", std::nullopt},
        {"1) Item", std::nullopt},
        {"2024: year", std::nullopt},
        {"x1 Title", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(groups_of(patterns().heading, c.subject), c.groups) << c.subject;
}

TEST(Patterns, Bullet) {
    // Group 1 is the indentation before the dash, which may be a no-break space. The dash needs
    // white space after it and text after that.
    const MatchCase cases[] = {
        {"- item", "|item"},
        {"    -   item - with - dashes", "    |item - with - dashes"},
        {"\xc2\xa0- no-break space", "\xc2\xa0|no-break space"},
        {"-item", std::nullopt},
        {"-", std::nullopt},
        {"* item", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(groups_of(patterns().bullet, c.subject), c.groups) << c.subject;
}

TEST(Patterns, OrderedItem) {
    // Unlike bullets, ordered items may not be indented. They need ")" followed by white space,
    // and leading zeros stay in the number.
    const MatchCase cases[] = {
        {"1) First", "1|First"},    {"012)  Padded", "012|Padded"}, {"\xd9\xa3) Arabic-Indic", "\xd9\xa3|Arabic-Indic"},
        {"1. First", std::nullopt}, {"1)First", std::nullopt},      {" 1) Indented", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(groups_of(patterns().ordered_item, c.subject), c.groups) << c.subject;
}

TEST(Patterns, CoverEntry) {
    // A key may not start with a digit or hold non-ASCII letters. A space before the colon stays
    // in the key, only the first colon splits, and the value may be empty.
    const MatchCase cases[] = {
        {"Author: Sample Author", "Author|Sample Author"},
        {"AUTHOR : X", "AUTHOR |X"},
        {"Note: see: below", "Note|see: below"},
        {"Last-Author_2:", "Last-Author_2|"},
        {"2024: year", std::nullopt},
        {"no colon here", std::nullopt},
        {"\xc3\x89t\xc3\xa9: x", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(groups_of(patterns().cover_entry, c.subject), c.groups) << c.subject;
}

// A version is "v", then four, two and two digits, with an optional "-" and digits; the month is
// not range-checked, so "v2026.13.99" passes. A language is two to eight lowercase letters: "e"
// and "abcdefghi" fail.
TEST(Patterns, VersionAndLanguage) {
    const std::pair<std::string, bool> versions[] = {
        {"v2026.04.19", true},     {"v2026.04.19-3", true}, {"v2026.13.99", true},
        {"v2026.04.19-123", true}, {"2026.04.19", false},   {"v2026.4.19", false},
        {"v2026.04.19-", false},   {"V2026.04.19", false},  {"v2026.04.19x", false},
    };
    for (const auto& [value, matches] : versions)
        EXPECT_EQ(groups_of(patterns().version, value).has_value(), matches) << value;
    const std::pair<std::string, bool> languages[] = {
        {"en", true}, {"hu", true},     {"abcdefgh", true},   {"EN", false},
        {"e", false}, {"en-US", false}, {"abcdefghi", false},
    };
    for (const auto& [value, matches] : languages)
        EXPECT_EQ(groups_of(patterns().language, value).has_value(), matches) << value;
}

TEST(Pattern, CompileErrorIsTheEngineMessage) {
    const auto pattern = Pattern::compile("broken", "(a");
    ASSERT_FALSE(pattern.has_value());
    // The compile error passes the regex engine's message through unchanged.
    EXPECT_EQ(pattern.error().message, "missing closing parenthesis");
}

TEST(Pattern, EngineFailureIsAnErrorNamingThePattern) {
    // With a match limit of 1, a 200-byte run of "1." makes the engine give up. match then returns
    // an error instead of a non-match, and the message names the pattern given to compile.
    const auto pattern = Pattern::compile("heading", heading_pattern_text, {.match_limit = 1});
    ASSERT_TRUE(pattern.has_value());
    std::string subject;
    for (int i = 0; i < 100; ++i) subject += "1.";
    const auto direct = pattern->match(subject);
    ASSERT_FALSE(direct.has_value());
    EXPECT_EQ(direct.error().message, "Could not match the heading pattern: match limit exceeded.");
}

}  // namespace
}  // namespace vellumo::parser
