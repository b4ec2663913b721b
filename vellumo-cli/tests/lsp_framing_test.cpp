// The language server's framing, positions, URIs and edits.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsp/document_uri.hpp"
#include "lsp/frame_reader.hpp"
#include "lsp/open_documents.hpp"
#include "lsp/text_lines.hpp"

namespace vellumo::cli::lsp {
namespace {

// The frames of `input`, read in pieces of `chunk` bytes, up to the first
// that is not a message.
std::vector<Frame> frames_of(const std::string& input, std::size_t chunk = 3) {
    // The read position in `input`. The callback hands out at most the smallest of what the reader
    // asks for, `chunk` and what is left, so it returns 0 once `input` is used up; `at` only grows
    // by what was copied, so `input.size() - at` never wraps.
    std::size_t at = 0;
    FrameReader reader([&](char* buffer, std::size_t size) {
        // Example: 10 bytes of input with `chunk` 3 and a 4096-byte request arrive as reads of 3,
        // 3, 3, 1 and then 0.
        const std::size_t n = std::min({size, chunk, input.size() - at});
        input.copy(buffer, n, at);
        at += n;
        return n;
    });
    std::vector<Frame> frames;
    // Stops at the first frame that is not a message, so the last element is the end or malformed
    // frame and every earlier one is a message.
    for (;;) {
        frames.push_back(reader.next());
        if (frames.back().kind != Frame::Kind::message) return frames;
    }
}

TEST(LspFraming, ReadsMessagesWhateverPiecesTheyArriveIn) {
    // The middle message has a lowercase header name, two spaces before its value and an extra
    // Content-Type header, all of which the reader must accept; the last message has an empty
    // body.
    const std::string input =
        frame_message("{\"a\":1}") + "content-length:  2\r\nContent-Type: x\r\n\r\n{}" + frame_message("");
    // A chunk of 1 splits every header and body byte by byte; 4096 delivers the whole input in one
    // read.
    for (const std::size_t chunk : {1u, 2u, 7u, 4096u}) {
        const auto frames = frames_of(input, chunk);
        ASSERT_EQ(frames.size(), 4u) << chunk;
        EXPECT_EQ(frames[0].body, "{\"a\":1}");
        EXPECT_EQ(frames[1].body, "{}");
        EXPECT_EQ(frames[2].body, "");
        EXPECT_EQ(frames[3].kind, Frame::Kind::end);
    }
}

// Every case must end the stream on its very first frame. Only empty input counts as a clean end;
// every other case is malformed, including a repeated Content-Length with the same value. 67108865
// is 64 × 1024 × 1024 + 1.
TEST(LspFraming, BrokenFramingEndsTheStream) {
    struct Case {
        std::string input;
        Frame::Kind last;
    };
    const std::vector<Case> cases = {
        {"", Frame::Kind::end},
        {"Content-Length: 5\r\n\r\n{}", Frame::Kind::malformed},  // input ends inside the body
        {"Content-Length: 5\r\n", Frame::Kind::malformed},        // inside the header
        {"Content-Type: x\r\n\r\n{}", Frame::Kind::malformed},    // no length
        {"Content-Length: -1\r\n\r\n", Frame::Kind::malformed},
        {"Content-Length: 1x\r\n\r\n", Frame::Kind::malformed},
        {"Content-Length: \r\n\r\n", Frame::Kind::malformed},
        {"Content-Length: 99999999999999999999999\r\n\r\n", Frame::Kind::malformed},
        {"Content-Length: 67108865\r\n\r\n", Frame::Kind::malformed},  // over 64 MiB: refused before reading it
        {"Content-Length: 1\r\nContent-Length: 1\r\n\r\n{", Frame::Kind::malformed},
        {"no colon here\r\n\r\n", Frame::Kind::malformed},
        {std::string(9000, 'x'), Frame::Kind::malformed},  // a header line without end
    };
    for (const Case& c : cases) {
        // With reads of 1000 bytes, the 9000-byte header line reaches the reader in nine pieces.
        const auto frames = frames_of(c.input, 1000);
        EXPECT_EQ(frames.back().kind, c.last) << c.input.substr(0, 60);
        EXPECT_EQ(frames.size(), 1u) << c.input.substr(0, 60);
    }
}

// Byte offsets of the text: a 0, é 1–2, 𝄞 3–6, b 7, "\r\n" 8–9, x 10, "\r" 11, y 12, "\n" 13, end
// 14. "\r\n", a lone "\r" and "\n" all end a line, giving four lines, the last one empty.
TEST(LspTextLines, PositionsCountUtf16Units) {
    // "é" is one unit in two bytes, "𝄞" two units in four bytes.
    const std::string text = "aé𝄞b\r\nx\ry\n";
    const TextLines lines(text);
    ASSERT_EQ(lines.line_count(), 4u);
    EXPECT_EQ(lines.line(0), "aé𝄞b");
    EXPECT_EQ(lines.line(1), "x");
    EXPECT_EQ(lines.line(3), "");
    struct Case {
        TextPosition position;
        std::size_t offset;
    };
    // {0,3} points between the two units of 𝄞 and maps to its first byte, 3. {0,99} is clamped to
    // the line's end before "\r\n" (8), and {9,0} to the end of the text (14).
    for (const Case& c : std::vector<Case>{{{0, 0}, 0},
                                           {{0, 1}, 1},
                                           {{0, 2}, 3},
                                           {{0, 3}, 3},
                                           {{0, 4}, 7},
                                           {{0, 5}, 8},
                                           {{0, 99}, 8},
                                           {{1, 0}, 10},
                                           {{2, 1}, 13},
                                           {{9, 0}, 14}}) {
        EXPECT_EQ(lines.offset_of(c.position), c.offset) << c.position.line << ":" << c.position.character;
    }
    EXPECT_EQ(lines.position_of(7), (TextPosition{0, 4}));
    EXPECT_EQ(lines.position_of(9), (TextPosition{0, 5}));  // inside the line break: its line's end
    EXPECT_EQ(lines.position_of(14), (TextPosition{3, 0}));
    // A diagnostic's place: line 1, the fourth character (b) is after 4 units.
    EXPECT_EQ(lines.from_place({1, 4}), (TextPosition{0, 4}));
    EXPECT_EQ(lines.from_place({0, 0}), (TextPosition{0, 0}));
    EXPECT_EQ(lines.from_place({99, 1}), (TextPosition{3, 0}));
}

TEST(LspDocuments, IncrementalChangesApplyInOrder) {
    std::string text = "1. One\nsome text\n";
    apply_change(text,
                 {{"range", {{"start", {{"line", 1}, {"character", 5}}}, {"end", {{"line", 1}, {"character", 9}}}}},
                  {"text", "words"}});
    EXPECT_EQ(text, "1. One\nsome words\n");
    apply_change(text,
                 {{"range", {{"start", {{"line", 2}, {"character", 0}}}, {"end", {{"line", 2}, {"character", 0}}}}},
                  {"text", "é\n"}});
    EXPECT_EQ(text, "1. One\nsome words\né\n");
    // A range past the end is clamped to it; the whole text without a range.
    apply_change(text,
                 {{"range", {{"start", {{"line", 3}, {"character", 1}}}, {"end", {{"line", 40}, {"character", 0}}}}},
                  {"text", "!"}});
    EXPECT_EQ(text, "1. One\nsome words\né\n!");
    apply_change(text, {{"text", "new"}});
    EXPECT_EQ(text, "new");
}

TEST(LspDocumentUri, PathsAndUrisRoundTrip) {
#ifndef _WIN32
    // The space and the two UTF-8 bytes of ü are percent-encoded. Decoding gives the path back,
    // and an authority of "localhost" reads like an empty one.
    EXPECT_EQ(uri_from_path("/home/a b/ü.vlm"), "file:///home/a%20b/%C3%BC.vlm");
    EXPECT_EQ(path_from_uri("file:///home/a%20b/%C3%BC.vlm"), std::filesystem::path("/home/a b/ü.vlm"));
    EXPECT_EQ(path_from_uri("file://localhost/x.vlm"), std::filesystem::path("/x.vlm"));
#endif
    // Each of these makes `path_from_uri` return an empty result: a scheme other than file, a host
    // other than localhost, a bad escape and an escaped NUL byte.
    for (const char* bad :
         {"untitled:Untitled-1", "file://server/share/x", "file:///a%zz", "file:///a%00b", "http://x/"})
        EXPECT_FALSE(path_from_uri(bad)) << bad;
}

}  // namespace
}  // namespace vellumo::cli::lsp
