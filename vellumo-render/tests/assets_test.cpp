/*
 * Tests base64 encoding, MIME type lookup by file suffix, and the inlining of figure images as
 * data URIs. The ResolveImageSource fixture follows the same steps as a page build. It wraps one
 * reference in a FigureNode, lets load_render_inputs read images from below a root, then asks
 * resolve_image_source for the src text. A reference whose file was read becomes
 * data:<type>;base64,<bytes>, and any other reference comes back unchanged.
 */
#include "assets.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "vellumo/internal/file_io.hpp"
#include "vellumo/test_support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using vellumo::render::base64_encode;
using vellumo::render::load_render_inputs;
using vellumo::render::mime_type_for;
using vellumo::render::resolve_image_source;
namespace ast = vellumo::ast;

TEST(Base64Encode, StandardAlphabetWithPadding) {
    struct Case {
        std::string bytes, expected;
    };
    // These cases cover every padding length. One leftover byte gives two '=', two leftover bytes
    // give one, and a multiple of three bytes gives none.
    const std::vector<Case> cases = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\x00\xFF\xFE", 3), "AP/+"},
        {"\xFB\xFF", "+/8="},
        {std::string(1, '\0'), "AA=="},
    };
    for (const auto& c : cases) EXPECT_EQ(base64_encode(c.bytes), c.expected) << c.bytes;
}

TEST(MimeTypeFor, MatchesTheLowercasedSuffix) {
    struct Case {
        std::string reference, expected;
    };
    // Only the text after the last dot counts, compared without regard to case. A query string, an
    // unknown suffix such as svgz, a name with no dot, or an empty name all fall back to
    // application/octet-stream.
    const std::vector<Case> cases = {
        {"a.png", "image/png"},
        {"IMAGE.PNG", "image/png"},
        {"x.jpg", "image/jpeg"},
        {"x.JPEG", "image/jpeg"},
        {"x.gif", "image/gif"},
        {"x.webp", "image/webp"},
        {"SIDECAR/assets/imgs/header.svg", "image/svg+xml"},
        {"photo.png?size=2", "application/octet-stream"},
        {"x.svgz", "application/octet-stream"},
        {"png", "application/octet-stream"},
        {"", "application/octet-stream"},
    };
    for (const auto& c : cases) EXPECT_EQ(mime_type_for(c.reference), c.expected) << c.reference;
}

// Each case has a fresh render root of its own.
class ResolveImageSource : public ::testing::Test {
protected:
    void write(const fs::path& relative, std::string_view bytes) const { dir_.write(relative, bytes); }
    // The src attribute text of a figure whose reference is `reference`, its
    // image read from below `root` as a page build reads it.
    static std::string resolve(std::string_view reference, const fs::path& root) {
        ast::Document document;
        // Only the reference takes part in loading and resolving, so the figure's optional fields
        // are left empty.
        document.children.push_back(
            ast::FigureNode{std::string(reference), std::nullopt, std::nullopt, std::nullopt, std::nullopt, "f"});
        const auto inputs = load_render_inputs(document, root);
        EXPECT_TRUE(inputs.has_value());
        return resolve_image_source(reference, inputs->images);
    }
    // Members are built in declaration order, so dir_ must come before root_, which reads its
    // path. Each test instance gets a directory of its own.
    const vellumo::test_support::TempDir dir_{"assets"};
    const fs::path root_ = dir_.path();
};

TEST_F(ResolveImageSource, EmbedsARelativeFileFromTheRenderRoot) {
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    write("SIDECAR/assets/imgs/header.svg", svg);
    EXPECT_EQ(resolve("SIDECAR/assets/imgs/header.svg", root_), "data:image/svg+xml;base64," + base64_encode(svg));
}

TEST_F(ResolveImageSource, EmbedsAnAbsolutePathUnchanged) {
    write("elsewhere/pic.PNG", "\x89PNG");
    const std::string absolute = (root_ / "elsewhere/pic.PNG").string();
    // The root passed here points somewhere else, so the match shows that an absolute reference is
    // read where it is, not below the root. The upper-case .PNG suffix still maps to image/png.
    EXPECT_EQ(resolve(absolute, root_ / "unrelated"), "data:image/png;base64,iVBORw==");
}

TEST_F(ResolveImageSource, EmbedsEveryByteValueAsRead) {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
    // All 256 byte values are written, so the data URI must reproduce them byte for byte. The .bin
    // suffix has no known type.
    write("all.bin", bytes);
    EXPECT_EQ(resolve("all.bin", root_), "data:application/octet-stream;base64," + base64_encode(bytes));
}

TEST_F(ResolveImageSource, EmptyFileGivesNothingAfterTheComma) {
    write("empty.gif", "");
    EXPECT_EQ(resolve("empty.gif", root_), "data:image/gif;base64,");
}

TEST_F(ResolveImageSource, NonAsciiFileNamesAreUtf8) {
    // The u8 literal makes the file name UTF-8 on every platform, so it matches the UTF-8
    // reference passed to resolve.
    write(fs::path(u8"bild-ä.webp"), "x");
    EXPECT_EQ(resolve("bild-ä.webp", root_), "data:image/webp;base64,eA==");
}

TEST_F(ResolveImageSource, KeepsReferencesThatCannotOrNeedNotBeRead) {
    write("imgs/dir/inner.png", "x");
    // Each of these references comes back unchanged. The list covers an empty one, an existing
    // data URI, addresses with a scheme (including upper-case HTTP and ftp), a missing file, two
    // directories, and a reference holding a NUL byte. The length 20 keeps both the NUL and the
    // trailing x.
    for (const std::string& reference : std::vector<std::string>{
             "",
             "data:image/png;base64,AAAA",
             "http://example.com/a.png",
             "https://example.com/a.png",
             "missing.png",
             "imgs/dir",
             "imgs",
             "ftp://example.com/a.png",
             "HTTP://example.com/a.png",
             std::string("imgs/dir/inner.png\0x", 20),
         })
        EXPECT_EQ(resolve(reference, root_), reference) << reference;
}

}  // namespace
