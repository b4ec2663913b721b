/*
 * Tests the text helpers: UTF-8 validation, decoding with a replacement character and bounded
 * advance on malformed input, and sequence length by lead byte. It also covers code-point
 * counting, trimming by Unicode White_Space, ASCII-only case mapping and comparison, and removing
 * trailing dots from section numbers.
 */
#include "vellumo/internal/text.hpp"

#include <gtest/gtest.h>

namespace vellumo::text {
namespace {

TEST(Utf8, Validation) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain ascii", true},
        {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", true},
        {"\xc0\xaf", false},          // overlong
        {"\xed\xa0\x80", false},      // surrogate
        {"\xf4\x90\x80\x80", false},  // above U+10FFFF
        {"\xc3", false},              // truncated
        {"\x80", false},              // lone continuation
        {"abcdefgh\xff", false},      // after the ASCII fast path
        {"\xef\xbb\xbf", true},       // byte-order mark is valid UTF-8
    };
    for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.bytes;
}

TEST(Utf8, DecodingMalformedInputStaysInBounds) {
    struct Case {
        std::string bytes;
        char32_t first;
        std::size_t advance;
    };
    const Case cases[] = {
        {"\xc3\xa9", U'\u00e9', 2},
        {"\xc3", 0xFFFD, 1},      // truncated at the end
        {"\xc2\x05", 0xFFFD, 1},  // missing continuation byte
        {"\xf0\x9f\x98", 0xFFFD, 3},
    };
    // pos starts at 0 and is moved on in place. A missing continuation consumes only the lead
    // byte, while a truncated four-byte sequence consumes the three bytes present and stops at the
    // end.
    for (const auto& c : cases) {
        std::size_t pos = 0;
        EXPECT_EQ(decode_utf8(c.bytes, pos), c.first);
        EXPECT_EQ(pos, c.advance);
    }
}

TEST(Utf8, SequenceLengthFollowsTheLeadByte) {
    EXPECT_EQ(utf8_sequence_length('a'), 1u);
    EXPECT_EQ(utf8_sequence_length(0x7F), 1u);
    // Continuation bytes report 0, which no sequence can have as its length.
    EXPECT_EQ(utf8_sequence_length(0x80), 0u);  // continuation byte
    EXPECT_EQ(utf8_sequence_length(0xBF), 0u);
    EXPECT_EQ(utf8_sequence_length(0xC3), 2u);
    EXPECT_EQ(utf8_sequence_length(0xE2), 3u);
    EXPECT_EQ(utf8_sequence_length(0xF0), 4u);
}

// decode_utf8 does not reject a continuation byte as lead. It reads it as a two-byte lead together
// with the next byte, yields that code point and advances two.
TEST(Utf8, DecodingReadsAStrayContinuationByteAsATwoByteLead) {
    std::size_t pos = 0;
    EXPECT_EQ(decode_utf8("\x82\x85", pos), U'\u0085');
    EXPECT_EQ(pos, 2u);
}

TEST(Utf8, CountsCodePointsNotBytes) { EXPECT_EQ(count_code_points("a\xc3\xa9\xe2\x82\xac"), 3u); }

TEST(Whitespace, TrimUsesUnicodeWhiteSpace) {
    EXPECT_EQ(trim(" \t\xc2\xa0x y\xe3\x80\x80\n"), "x y");
    EXPECT_EQ(trim("\xe2\x80\x8bx"), "\xe2\x80\x8bx");  // zero-width space is not White_Space
    // Text made only of whitespace trims to empty.
    EXPECT_EQ(trim("   "), "");
    // trim_end and trim_start strip one side only, and each still handles multi-byte whitespace.
    EXPECT_EQ(trim_end("x\xc2\x85"), "x");
    EXPECT_EQ(trim_start("\xe2\x80\xa8x "), "x ");
}

TEST(Ascii, CaseHelpersTouchOnlyAsciiLetters) {
    // Bytes from 0x80 up are left as they are, so multi-byte UTF-8 comes through unchanged.
    EXPECT_EQ(ascii_lower("NoTe\xc3\x89"), "note\xc3\x89");
    EXPECT_TRUE(ascii_iequals("NOTE", "note"));
    // Texts of different lengths never compare equal.
    EXPECT_FALSE(ascii_iequals("note", "notes"));
    EXPECT_EQ(ascii_lower('Q'), 'q');
    EXPECT_EQ(ascii_lower('\xc3'), '\xc3');
}

TEST(SectionNumbers, OnlyTrailingDotsAreRemoved) {
    EXPECT_EQ(without_trailing_dots("2.1.."), "2.1");
    // A leading dot and a dot followed by a space stay, because only a final run of dots is
    // removed.
    EXPECT_EQ(without_trailing_dots(".2. "), ".2. ");
    // A text made only of dots becomes empty.
    EXPECT_EQ(without_trailing_dots("..."), "");
    EXPECT_EQ(without_trailing_dots(""), "");
}

}  // namespace
}  // namespace vellumo::text
