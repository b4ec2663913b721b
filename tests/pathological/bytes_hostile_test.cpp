// Binary bytes: the command line refuses text that is not UTF-8 before the
// parser sees it; the stages themselves refuse it or fall back.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "config.hpp"
#include "hostile_inputs.hpp"
#include "read_sidecar.hpp"
#include "vellumo/internal/file_io.hpp"
#include "vellumo/internal/text.hpp"
#include "vellumo/parser.hpp"
#include "vellumo/render.hpp"

namespace vellumo::hostile {
namespace {

constexpr std::size_t input_bytes = default_input_bytes;

// Sequences that are not UTF-8: overlong forms, surrogates, values above
// U+10FFFF, stray continuation bytes, bytes that never occur, cut sequences.
const std::string broken_sequences[] = {
    "\xc0\x80",
    "\xc1\xbf",
    "\xe0\x80\x80",
    "\xf0\x80\x80\x80",
    "\xed\xa0\x80",
    "\xed\xbf\xbf",
    "\xf4\x90\x80\x80",
    "\xf5\x80\x80\x80",
    "\x80",
    "\xbf",
    "\xfe",
    "\xff",
    "\xc3",
    "\xe2\x82",
    "\xf0\x9f\x98",
};

TEST(HostileBytes, RandomBytesAreRefusedAsText) {
    const std::string bytes = random_bytes(input_bytes);
    EXPECT_FALSE(text::is_valid_utf8(bytes));

    const TempDir dir;
    dir.write("random.vlm", bytes);
    const auto read = file_io::read_bytes(dir.path() / "random.vlm");
    ASSERT_TRUE(read.has_value()) << read.error().message;
    EXPECT_TRUE(*read == bytes);
    const auto text = file_io::read_text(dir.path() / "random.vlm");
    ASSERT_FALSE(text.has_value());
    EXPECT_EQ(text.error().message, "stream did not contain valid UTF-8");
    const auto shared = file_io::read_shared_text(dir.path() / "random.vlm");
    ASSERT_FALSE(shared.has_value());
    EXPECT_EQ(shared.error().message, "stream did not contain valid UTF-8");
}

TEST(HostileBytes, EveryScalarValueIsText) {
    const std::string valid = all_scalar_values(input_bytes);
    EXPECT_TRUE(text::is_valid_utf8(valid));

    const TempDir dir;
    dir.write("valid.txt", valid);
    const auto text = file_io::read_text(dir.path() / "valid.txt");
    ASSERT_TRUE(text.has_value()) << text.error().message;
    EXPECT_TRUE(*text == valid);
    const auto shared = file_io::read_shared_text(dir.path() / "valid.txt");
    ASSERT_TRUE(shared.has_value()) << shared.error().message;
    EXPECT_TRUE(*shared == valid);
}

TEST(HostileBytes, OneBrokenSequenceAnywhereIsFound) {
    const std::string valid = all_scalar_values(input_bytes);
    for (const std::string& broken : broken_sequences) {
        SCOPED_TRACE(::testing::PrintToString(broken));
        EXPECT_FALSE(text::is_valid_utf8(valid + broken));
        EXPECT_FALSE(text::is_valid_utf8(broken + valid));
        std::string middle = valid;
        // Between two whole characters (every scalar value up to U+007F is one byte).
        middle.insert(64, broken);
        EXPECT_FALSE(text::is_valid_utf8(middle));
    }

    const TempDir dir;
    dir.write("broken.vlm", valid + broken_sequences[0]);
    const auto text = file_io::read_text(dir.path() / "broken.vlm");
    ASSERT_FALSE(text.has_value());
    EXPECT_EQ(text.error().message, "stream did not contain valid UTF-8");
}

TEST(HostileBytes, TheParserNamesTheLineOfBrokenBytes) {
    const BrokenUtf8Source input = broken_utf8_source(input_bytes);
    const auto document = parser::parse_document(input.source);
    ASSERT_FALSE(document.has_value());
    EXPECT_EQ(document.error().message, "Line " + std::to_string(input.broken_line) + ": Invalid UTF-8 byte sequence.");
}

TEST(HostileBytes, ASidecarOfBrokenBytesIsAParseError) {
    for (const std::string& text :
         {random_bytes(input_bytes), "injections: []\n# " + std::string(input_bytes, 'x') + "\xff"}) {
        const auto root = inject::read_sidecar(text);
        ASSERT_FALSE(root.has_value());
        EXPECT_EQ(root.error().message, "failed to parse sidecar YAML");
        EXPECT_EQ(root.error().causes.size(), 1u);
    }
}

TEST(HostileBytes, TheRendererFallsBackOnFilesOfBrokenBytes) {
    const auto document = parser::parse_document(many_sections(input_bytes / 10).source);
    ASSERT_TRUE(document.has_value()) << document.error().message;

    const TempDir plain;
    const std::string expected = render::render_html(*document, plain.path()).value();

    // The settings, every template and every style sheet are binary: each is
    // replaced by its default, so the page is the page without any of them.
    const TempDir binary;
    const std::string bytes = random_bytes(input_bytes / 10);
    // Read as text, these settings would turn the outline off.
    binary.write("SIDECAR/sidecar.yaml", "render:\n  outline:\n    enabled: false\n# \xff\n");
    for (const char* name : {"base", "layout", "header", "section", "paragraph", "list", "figure", "code_block",
                             "code-block", "admonition", "table"})
        binary.write(std::string("SIDECAR/templates/") + name + ".html", bytes);
    for (const char* name : {"reset", "variables", "layout", "blocks", "header"})
        binary.write(std::string("SIDECAR/css/") + name + ".css", bytes);
    EXPECT_TRUE(render::render_html(*document, binary.path()).value() == expected);
}

}  // namespace
}  // namespace vellumo::hostile
