/*
 * Tests the front matter through parse_document: the title paragraph, the indented cover lines of
 * key and value, and the metadata checks that run once the cover lines are read. Each error case
 * puts a fragment above a fixed one-section body and compares the exact message. The success cases
 * compare title, subtitle, description and metadata, both on the document and on its cover node.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "parser_test_support.hpp"
#include "vellumo/parser.hpp"

namespace vellumo::parser {
namespace {

using testing::parse_error;

// The body opens with a blank line, so a fragment ending in a line feed leaves "1. Intro" below a
// blank line and above one, as the heading-line rule requires.
constexpr const char* body = "\n1. Intro\n\nText.\n";

// `front` is everything above the body; line numbers in messages count from its first line.
struct ErrorCase {
    std::string name;
    std::string front;  // the source above the body
    std::string message;
};

TEST(TitleParagraph, Errors) {
    const ErrorCase cases[] = {
        {"all blank", "\n\n", "Line 1: Missing Title Paragraph (line 1 must be Title)."},
        {"indented title below blank lines", "\n\n Title\n",
         "Line 1: Title Paragraph lines must not start with whitespace."},
        {"cover line right below the title", "Title\n Author: A\n Version: v2026.04.19\n",
         "Line 1: Title Paragraph lines must not start with whitespace."},
        {"three lines", "\n\nTitle\nSubtitle\nMore\n\n Author: A\n Version: v2026.04.19\n",
         "Line 1: Title Paragraph may contain maximum 2 lines (title + optional subtitle)."},
        {"indentation is tested before the line count", "Title\nSubtitle\nMore\n Indented\n",
         "Line 1: Title Paragraph lines must not start with whitespace."},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_error(c.front + body), c.message) << c.name;
}

// The first line here is a heading line, so it is not taken as a title and the missing-title error
// is reported.
TEST(TitleParagraph, HeadingOnTheFirstLineLeavesNoTitle) {
    EXPECT_EQ(parse_error("1 Intro\n\nText.\n"), "Line 1: Missing Title Paragraph (line 1 must be Title).");
}

// Keys match in any letter case and with spaces before the colon. Messages name the key as written
// for an empty value, but as stored for a duplicate: "language" then "LANGUAGE" reports
// 'Language'. An empty value is reported before an unknown key.
TEST(CoverLines, Errors) {
    const ErrorCase cases[] = {
        {"not indented", "Title\n\nDescription\n\n Author: A\nVersion: v2026.04.19\n",
         "Line 6: Cover Meta / Comment lines must start with at least one leading space."},
        {"empty value", "Title\n\n Author:\n", "Line 3: Metadata 'Author' must have a non-empty value."},
        {"value of white space only", "Title\n\n Author:\xc2\xa0\n",
         "Line 3: Metadata 'Author' must have a non-empty value."},
        {"empty value names the key as written", "Title\n\n AUTHOR :\n",
         "Line 3: Metadata 'AUTHOR' must have a non-empty value."},
        {"empty value is tested before the key", "Title\n\n Foo:\n",
         "Line 3: Metadata 'Foo' must have a non-empty value."},
        {"unknown key", "Title\n\n Note: see below\n", "Line 3: Unknown metadata key 'Note' is forbidden in v1."},
        {"key with inner spaces", "Title\n\n Last Author: X\n",
         "Line 3: Unknown metadata key 'Last Author' is forbidden in v1."},
        {"duplicate in another letter case", "Title\n\n Author: A\n\n   author: B\n",
         "Line 5: Duplicate metadata key 'Author' is forbidden."},
        {"duplicate names the stored key", "Title\n\n language: en\n LANGUAGE: hu\n",
         "Line 4: Duplicate metadata key 'Language' is forbidden."},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_error(c.front + body), c.message) << c.name;
}

// Mandatory fields are checked Author first, then Version, then the formats. A cover line with no
// blank line between it and the description belongs to the description, not the metadata. These
// checks run only after every cover line has been read, which the last case shows by failing on
// its unindented line instead.
TEST(CoverValidation, Errors) {
    const std::string author = " Author: A\n";
    const std::string version = " Version: v2026.04.19\n";
    const ErrorCase cases[] = {
        {"no cover lines", "Title\n", "Cover validation error: missing mandatory metadata field 'Author'."},
        {"Author missing before Version", "Title\n\n Status: draft\n",
         "Cover validation error: missing mandatory metadata field 'Author'."},
        {"Author joined to the description", "Title\n\nDescription\n Author: A\n\n" + version,
         "Cover validation error: missing mandatory metadata field 'Author'."},
        {"Version missing", "Title\n\n" + author,
         "Cover validation error: missing mandatory metadata field 'Version'."},
        {"version without v", "Title\n\n" + author + " Version: 2026.04.19\n",
         "Cover validation error: 'Version' must match vYYYY.MM.DD or vYYYY.MM.DD-XXX."},
        {"one-digit month", "Title\n\n" + author + " Version: v2026.4.19\n",
         "Cover validation error: 'Version' must match vYYYY.MM.DD or vYYYY.MM.DD-XXX."},
        {"hyphen without digits", "Title\n\n" + author + " Version: v2026.04.19-\n",
         "Cover validation error: 'Version' must match vYYYY.MM.DD or vYYYY.MM.DD-XXX."},
        {"suffix of letters", "Title\n\n" + author + " Version: v2026.04.19-rc\n",
         "Cover validation error: 'Version' must match vYYYY.MM.DD or vYYYY.MM.DD-XXX."},
        {"upper-case language", "Title\n\n" + author + version + " Language: EN\n",
         "Cover validation error: 'Language' should be a short lowercase code like 'en' or 'hu'."},
        {"one-letter language", "Title\n\n" + author + version + " Language: e\n",
         "Cover validation error: 'Language' should be a short lowercase code like 'en' or 'hu'."},
        {"language with region", "Title\n\n" + author + version + " Language: en-US\n",
         "Cover validation error: 'Language' should be a short lowercase code like 'en' or 'hu'."},
        {"nine-letter language", "Title\n\n" + author + version + " Language: abcdefghi\n",
         "Cover validation error: 'Language' should be a short lowercase code like 'en' or 'hu'."},
        {"cover lines are read before validation", "Title\n\n Status: draft\nx\n",
         "Line 4: Cover Meta / Comment lines must start with at least one leading space."},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_error(c.front + body), c.message) << c.name;
}

TEST(FrontMatter, WithoutSectionsTheTitleIsContentOutsideSections) {
    EXPECT_EQ(parse_error("\n\nTitle\n\n Author: A\n Version: v2026.04.19\n"),
              "Line 3: Content outside sections is not allowed.");
    // Without a line below it, the last line is no heading, so it stays in the front matter.
    EXPECT_EQ(parse_error("Title\n\n Author: A\n Version: v2026.04.19\n\n1. Intro"),
              "Line 6: Cover Meta / Comment lines must start with at least one leading space.");
}

// An absent subtitle or description is nullopt on the document but an empty string on the cover
// node.
struct FrontCase {
    std::string name;
    std::string front;
    std::string title;
    std::optional<std::string> subtitle;
    std::optional<std::string> description;
    ast::TextMap metadata;
};

// Cover values are trimmed of Unicode white space, while the description is kept as written. Keys
// are stored in one capitalised form, and lines such as " free comment" and " 2024: year" gather
// under "_comments", joined by line feeds. A Version with month 13 and day 99 passes, and so does
// an eight-letter language.
TEST(FrontMatter, ReadsTitleDescriptionAndMetadata) {
    const ast::TextMap minimal{{"Author", "A"}, {"Version", "v2026.04.19"}};
    const FrontCase cases[] = {
        {"one-line title", "Title\n\n Author: A\n Version: v2026.04.19\n", "Title", std::nullopt, std::nullopt,
         minimal},
        {"title and subtitle after blank lines", "\n\nTitle\nSub title\n\n Author: A\n Version: v2026.04.19\n", "Title",
         "Sub title", std::nullopt, minimal},
        {"description kept as written",
         "Title\n\nFirst line\n  second: line\xc2\xa0\n\n Author: A\n Version: v2026.04.19\n", "Title", std::nullopt,
         "First line\n  second: line\xc2\xa0", minimal},
        {"any key case, spaces before the colon, trimmed values",
         "Title\n\n AUTHOR : X\n   version:v2026.04.19-3\n Status:   in review\xc2\xa0\n",
         "Title",
         std::nullopt,
         std::nullopt,
         {{"Author", "X"}, {"Status", "in review"}, {"Version", "v2026.04.19-3"}}},
        {"every key, comments and blank lines between cover lines",
         "T\n\n free comment\n\n Comments: c\n 2024: year\n Language: abcdefgh\n Status: ~ any text ~\n"
         " Author: A\n Version: v2026.13.99\n",
         "T",
         std::nullopt,
         std::nullopt,
         {{"Author", "A"},
          {"Comments", "c"},
          {"Language", "abcdefgh"},
          {"Status", "~ any text ~"},
          {"Version", "v2026.13.99"},
          {"_comments", "free comment\n2024: year"}}},
        {"language hu",
         "T\n\n Author: A\n Version: v2026.04.19\n Language: hu\n",
         "T",
         std::nullopt,
         std::nullopt,
         {{"Author", "A"}, {"Language", "hu"}, {"Version", "v2026.04.19"}}},
    };
    for (const auto& c : cases) {
        // Each source ends in the same body, so the heading is always valid and any failure lies
        // in the front matter.
        const auto document = parse_document(c.front + body);
        ASSERT_TRUE(document.has_value()) << c.name << ": " << document.error().message;
        EXPECT_EQ(document->title, c.title) << c.name;
        EXPECT_EQ(document->subtitle, c.subtitle) << c.name;
        EXPECT_EQ(document->description, c.description) << c.name;
        EXPECT_EQ(document->metadata, c.metadata) << c.name;
        ASSERT_TRUE(document->cover.has_value()) << c.name;
        EXPECT_EQ(document->cover->type, "cover");
        EXPECT_EQ(document->cover->title, c.title) << c.name;
        EXPECT_EQ(document->cover->subtitle, c.subtitle.value_or("")) << c.name;
        EXPECT_EQ(document->cover->description, c.description.value_or("")) << c.name;
        EXPECT_EQ(document->cover->metadata, c.metadata) << c.name;
        // The node type and the root identifier are the same for every document.
        EXPECT_EQ(document->type, "document");
        EXPECT_EQ(document->node_id, "doc");
    }
}

}  // namespace
}  // namespace vellumo::parser
