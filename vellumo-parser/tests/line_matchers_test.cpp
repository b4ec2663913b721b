// The hand-written line matchers against the regular expressions they stand
// for, on a table of tricky lines and on generated ones: every white-space
// character and every digit in each place the patterns look at, every short
// line over an alphabet of the characters that matter, every prefix of
// matching lines, long runs and random lines. Both must agree on whether a
// line matches and on each capture's place.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "line_matchers.hpp"
#include "pattern_comparison.hpp"
#include "unicode_digits.hpp"
#include "vellumo/internal/text.hpp"

namespace vellumo::parser {
namespace {

const PatternComparison& comparison() {
    static const PatternComparison compared = *PatternComparison::create();
    return compared;
}

std::string utf8(char32_t cp) {
    std::string out;
    text::append_utf8(out, cp);
    return out;
}

std::string repeated(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// Every subject of `subjects` on which matchers and engine disagree, with the
// differences, up to a few; "" when they agree on all.
std::string disagreements(const std::vector<std::string>& subjects) {
    std::string out;
    std::size_t found = 0;
    for (const std::string& subject : subjects) {
        const std::string differences = comparison().differences(subject);
        if (differences.empty()) continue;
        if (++found <= 8) out += "on \"" + subject + "\":\n" + differences;
    }
    if (found > 8) out += "and " + std::to_string(found - 8) + " more subjects\n";
    return out;
}

bool is_scalar_value(char32_t cp) { return cp < 0xD800 || (cp > 0xDFFF && cp <= 0x10FFFF); }

// The characters the patterns tell apart: digits of several lengths in bytes,
// the punctuation they use, letters and key characters, white space inside
// and outside ASCII (line feed included), and characters that are neither
// (U+180E, which the engine's own "\s" would take, and a zero-width space).
const std::vector<std::string>& alphabet() {
    static const std::vector<std::string> characters = {
        "1",
        "0",
        "\xd9\xa3",
        "\xf0\x9d\x9f\x8e",
        ".",
        ")",
        "-",
        ":",
        "v",
        "a",
        "Z",
        "_",
        " ",
        "\t",
        "\n",
        "\x0b",
        "\xc2\x85",
        "\xc2\xa0",
        "\xe3\x80\x80",
        "\xe1\xa0\x8e",
        "\xe2\x80\x8b",
        "x",
    };
    return characters;
}

// Lines around the bullet pattern.
std::vector<std::string> bullet_lines() {
    return {
        "",
        " ",
        "-",
        "- ",
        "-  ",
        "- x",
        "-x",
        " - x",
        "  -   x",
        "\xc2\xa0- x",
        "\xe1\xa0\x8e- x",
        "- \xe1\xa0\x8e",
        "-\xe1\xa0\x8ex",
        "- \n",
        "- \nx",
        "-\n\nx",
        "- x\n",
        "- x\ny",
        "-\n x",
        "-  \n",
        "- \n ",
    };
}

// Lines around the heading pattern.
std::vector<std::string> heading_lines() {
    return {
        "1 x",
        "1.",
        "1. ",
        "1.  ",
        "1. \xe3\x80\x80",
        "1.\xe3\x80\x80",
        "1.\xe3\x80\x80\xe3\x80\x80",
        "1 \n",
        "1\n ",
        "1 \nx",
        "1 x\n",
        "1..2 x",
        "1.2.3. Title",
        "1.2.3.. x",
        "1.2.x y",
        "1.2. .3",
        ".1 x",
        "1.\xd9\xa3 x",
        "\xd9\xa3.\xd9\xa4 x",
        "\xf0\x9d\x9f\x8e x",
        "1\xc2\x85x",
        "1\x0bx",
        "1\x0cx",
        "1\rx",
        "1\xe2\x80\xa8x",
        "1\xe2\x80\xa9 ",
    };
}

// Lines around the ordered-item and cover-entry patterns, and values around the version and language patterns.
std::vector<std::string> item_cover_and_value_lines() {
    return {
        "12) x",
        "12)x",
        "12) ",
        "12)  ",
        ") x",
        "1)) x",
        "1.) x",
        " 1) x",
        "1)\n",
        "1) \nx",
        "\xd9\xa3) x",
        "a:",
        "a: ",
        "a:\n",
        "a: \n",
        "a:\nx",
        "a: x\n",
        "A-b_c 9: v",
        "a b:c",
        "a::",
        ":a",
        "9a: x",
        "_a: x",
        "a-: ",
        "\xc3\xa9: x",
        "a\xc3\xa9: x",
        "a:\xe3\x80\x80",
        "a: \xe1\xa0\x8e",
        "Author: Sample Author",
        "v2026.04.19",
        "v2026.04.19-1",
        "v2026.04.19-",
        "v2026.04.19-1x",
        "v2026.04.1",
        "v2026.04.199",
        "v20260.04.19",
        "v\xd9\xa3\xd9\xa3\xd9\xa3\xd9\xa3.\xd9\xa3\xd9\xa3.\xd9\xa3\xd9\xa3-\xd9\xa3",
        "v2026.04.19\n",
        "v2026.04.19-1\n",
        "v2026.04.19 ",
        "x2026.04.19",
        "en",
        "e",
        "abcdefgh",
        "abcdefghi",
        "en\n",
        "En",
        "e1",
        "\xc3\xa9n",
    };
}

TEST(LineMatchers, AgreeWithTheEngineOnTrickyLines) {
    for (const auto& subjects : {bullet_lines(), heading_lines(), item_cover_and_value_lines()})
        EXPECT_EQ(disagreements(subjects), "");
}

// The digit table against "\d" of the engine, one code point at a time.
TEST(LineMatchers, DecimalDigitsAreTheEngineDigits) {
    const auto digit = Pattern::compile("digit", R"(^\d$)");
    ASSERT_TRUE(digit.has_value());
    std::size_t mismatches = 0;
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (!is_scalar_value(cp)) continue;
        const auto match = digit->match(utf8(cp));
        ASSERT_TRUE(match.has_value());
        if (match->has_value() != is_decimal_digit(cp) && ++mismatches <= 5)
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(cp);
    }
    EXPECT_EQ(mismatches, 0U);
}

// Every character in each place where a pattern tests white space or digits.
TEST(LineMatchers, AgreeWithTheEngineOnEveryCharacterInEachPlace) {
    const std::vector<std::pair<std::string, std::string>> places = {
        {"1", "x"}, {"1.2", ""}, {"", "- x"}, {"-", "x"}, {"", ") x"}, {"a:", "x"}, {"a:", ""}, {"v", "000.00.00-0"},
    };
    std::vector<std::string> subjects;
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (!is_scalar_value(cp)) continue;
        // Outside the Basic Multilingual Plane, the digits and a sample of the rest.
        if (cp > 0xFFFF && !is_decimal_digit(cp) && cp % 251 != 0) continue;
        for (const auto& [before, after] : places) subjects.push_back(before + utf8(cp) + after);
        if (subjects.size() >= 100'000) {
            ASSERT_EQ(disagreements(subjects), "");
            subjects.clear();
        }
    }
    EXPECT_EQ(disagreements(subjects), "");
}

// Every line of up to four characters of the alphabet.
TEST(LineMatchers, AgreeWithTheEngineOnEveryShortLine) {
    std::vector<std::string> subjects = {""};
    std::size_t previous_length_start = 0;
    for (int length = 1; length <= 4; ++length) {
        const std::size_t end = subjects.size();
        for (std::size_t i = previous_length_start; i < end; ++i)
            for (const std::string& c : alphabet()) subjects.push_back(subjects[i] + c);
        previous_length_start = end;
    }
    EXPECT_EQ(disagreements(subjects), "");
}

// Every prefix (in characters) of lines that match, and each prefix followed
// by each character of the alphabet.
TEST(LineMatchers, AgreeWithTheEngineOnEveryPrefixOfMatchingLines) {
    const std::vector<std::string> lines = {
        "1.22.333. Title \xe3\x80\x80 x",
        "\xd9\xa3.\xd9\xa4\xc2\xa0\xc2\xa0T",
        "  \xe2\x80\x83 -  item - text",
        "123)\xe2\x80\x80 item",
        "Key-1 _x:  value: more",
        "v2026.04.19-123",
        "v\xf0\x9d\x9f\x8e\xd9\xa3\xd9\xa3\xd9\xa3.00.00",
        "abcdefgh",
    };
    std::vector<std::string> subjects;
    for (const std::string& line : lines) {
        std::size_t pos = 0;
        while (true) {
            const std::string prefix = line.substr(0, pos);
            subjects.push_back(prefix);
            for (const std::string& c : alphabet()) subjects.push_back(prefix + c);
            if (pos == line.size()) break;
            text::decode_utf8(line, pos);
        }
    }
    EXPECT_EQ(disagreements(subjects), "");
}

// Long runs of what the patterns repeat: the longest lines allowed and beyond.
TEST(LineMatchers, AgreeWithTheEngineOnLongRuns) {
    const std::string ideographic_space = "\xe3\x80\x80";
    const std::vector<std::string> subjects = {
        repeated("1", 20'000) + " x",
        repeated("1", 20'000) + ") x",
        repeated("1", 20'000) + ")",
        repeated("1.", 5'000) + " x",
        repeated("1.", 5'000) + ".x",
        repeated("1.2", 3'000) + "..3 x",
        repeated("\xd9\xa3.", 3'000) + "\xc2\xa0x",
        "1" + repeated(ideographic_space, 3'000),
        "1" + repeated(ideographic_space, 3'000) + "\n",
        "1" + repeated(" ", 10'000) + "x" + repeated(" ", 10'000),
        repeated(" ", 10'000) + "- " + repeated("-", 10'000),
        repeated(ideographic_space, 3'000) + "-",
        repeated("- ", 5'000),
        "a" + repeated("a-_ 0", 2'000) + ":" + repeated(" ", 5'000),
        "a" + repeated("a-_ 0", 2'000) + "!" + ":",
        "v" + repeated("1", 4) + ".11.11-" + repeated("\xd9\xa3", 5'000),
        repeated("a", 10'000),
    };
    EXPECT_EQ(disagreements(subjects), "");
}

// Random lines over the alphabet, the same ones on every run.
TEST(LineMatchers, AgreeWithTheEngineOnRandomLines) {
    std::mt19937 generator(20261214);
    std::uniform_int_distribution<std::size_t> length(5, 40);
    std::uniform_int_distribution<std::size_t> character(0, alphabet().size() - 1);
    std::vector<std::string> subjects;
    for (int i = 0; i < 200'000; ++i) {
        std::string subject;
        for (std::size_t n = length(generator); n > 0; --n) subject += alphabet()[character(generator)];
        subjects.push_back(std::move(subject));
    }
    EXPECT_EQ(disagreements(subjects), "");
}

// Bytes that are not UTF-8 never reach the matchers from the parser; given
// them anyway, the matchers stay inside the subject and their captures are
// parts of it.
TEST(LineMatchers, StayInsideSubjectsThatAreNotUtf8) {
    const std::vector<std::string> subjects = {
        "\xd9",         "1\xd9",        "1 \xe3\x80",    "- \xf0\x9d\x9f", "\x80",
        "1\x80 x",      "a:\xe3",       "v\xd9\xa3\xd9", "1)\xc2",         "\xff- x",
        "1.\xf0\x9d x", "\xc2\xa0\xc2", "- x\xe3\x80",   "1 \xc2",         "\xe3\x80\x80\xe3",
    };
    for (const std::string& subject : subjects) {
        // An exact-size copy, so that a sanitizer sees any read past the end.
        const std::vector<char> bytes(subject.begin(), subject.end());
        const std::string_view view(bytes.data(), bytes.size());
        const auto inside = [&](const std::optional<LineMatch>& match) {
            if (!match) return true;
            for (const std::string_view capture : {match->first, match->second})
                if (capture.data() < view.data() || capture.data() + capture.size() > view.data() + view.size())
                    return false;
            return true;
        };
        EXPECT_TRUE(inside(match_heading(view))) << subject;
        EXPECT_TRUE(inside(match_bullet(view))) << subject;
        EXPECT_TRUE(inside(match_ordered_item(view))) << subject;
        EXPECT_TRUE(inside(match_cover_entry(view))) << subject;
        is_version(view);
        is_language(view);
    }
}

}  // namespace
}  // namespace vellumo::parser
