// Whole-file reads take no more than the size the system reported at opening,
// and opening below a directory never reaches a file outside it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "vellumo/internal/bounded_read.hpp"
#include "vellumo/internal/messages.hpp"
#include "vellumo/internal/open_file.hpp"
#include "vellumo/test_support/temp_dir.hpp"

namespace vellumo::file_io {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

// A file that yields the given pieces in turn (a piece larger than a read
// asks for over several reads), then its end, or fails at the end when
// `failure` is set.
struct PiecesReader {
    std::vector<std::string> pieces;
    std::string failure;
    mutable std::size_t next = 0;
    mutable std::size_t taken = 0;  // of the next piece
    mutable std::size_t largest_request = 0;

    Result<std::size_t> operator()(char* buffer, std::size_t count) const {
        largest_request = std::max(largest_request, count);
        if (next == pieces.size()) {
            if (!failure.empty()) return fail(failure);
            return std::size_t{0};
        }
        const std::string& piece = pieces[next];
        const std::size_t given = piece.copy(buffer, count, taken);
        taken += given;
        if (taken == piece.size()) ++next, taken = 0;
        return given;
    }
};

// A destination that is read into in place, as the source's arena is.
struct InPlaceBytes {
    std::string bytes;
    std::size_t size = 0;

    char* room(std::size_t count) {
        if (bytes.size() < size + count) bytes.resize(size + count);
        return bytes.data() + size;
    }
    void commit(std::size_t count) { size += count; }
    void append(const char* more, std::size_t count) { std::copy(more, more + count, room(count)), commit(count); }
    [[nodiscard]] std::string text() const { return bytes.substr(0, size); }
};

TEST(BoundedRead, KeepsToTheReportedSize) {
    struct Case {
        const char* name;
        std::uint64_t size;
        std::vector<std::string> pieces;
        std::string failure;   // of the reader, at the end
        std::string expected;  // the bytes, or the failure
        bool read;
    };
    const std::string big(70000, 'b');
    const Case cases[] = {
        {"exact size in pieces", 6, {"abc", "def"}, "", "abcdef", true},
        {"empty file", 0, {}, "", "", true},
        {"shrank before it was read", 10, {"abc"}, "", "abc", true},
        {"larger than one buffer", big.size(), {big.substr(0, 65536), big.substr(65536)}, "", big, true},
        {"grew while it was read", 3, {"abc", "d"}, "", std::string(messages::files::file_grew), false},
        {"grew within one piece", 3, {"abcd"}, "", std::string(messages::files::file_grew), false},
        // /proc/self/pagemap and the like: size 0, and bytes without end.
        {"size 0 yet bytes", 0, {"\x01\x02", "\x03"}, "", "not a regular file", false},
        {"the system's failure",
         5,
         {"ab"},
         "Input/output error (os error 5)",
         "Input/output error (os error 5)",
         false},
    };
    for (const Case& c : cases) {
        const PiecesReader reader{c.pieces, c.failure};
        std::string bytes;
        const Result<void> result = read_reported_size(c.size, reader, bytes);
        ASSERT_EQ(result.has_value(), c.read) << c.name;
        if (c.read)
            EXPECT_EQ(bytes, c.expected) << c.name;
        else
            EXPECT_EQ(result.error().message, c.expected) << c.name;
        EXPECT_LE(bytes.size(), c.size) << c.name;

        const PiecesReader same_file{c.pieces, c.failure};
        InPlaceBytes in_place;
        const Result<void> in_place_result = read_reported_size(c.size, same_file, in_place);
        ASSERT_EQ(in_place_result.has_value(), c.read) << c.name << ", in place";
        if (c.read)
            EXPECT_EQ(in_place.text(), c.expected) << c.name << ", in place";
        else
            EXPECT_EQ(in_place_result.error().message, c.expected) << c.name << ", in place";
        EXPECT_LE(in_place.size, c.size) << c.name << ", in place";
    }
}

TEST(BoundedRead, AFileThatNeverEndsIsReadOneBufferPastItsSize) {
    // A reader that always has more: the read stops at the first buffer that
    // goes past the size, instead of running until memory runs out.
    std::size_t calls = 0;
    const auto endless = [&calls](char* buffer, std::size_t count) -> Result<std::size_t> {
        ++calls;
        std::fill(buffer, buffer + count, 'x');
        return count;
    };
    std::string bytes;
    const Result<void> result = read_reported_size(100000, endless, bytes);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().message, messages::files::file_grew);
    EXPECT_LE(calls, 2U);
    EXPECT_LE(bytes.size(), 100000U);
}

TEST(OpenFiles, ReportSizeAndLinksBeforeAnythingIsRead) {
    TempDir dir;
    const fs::path file = dir.write("file.txt", "hello");
    auto opened = OpenFile::open(file);
    ASSERT_TRUE(opened.has_value()) << opened.error().message;
    EXPECT_EQ(opened->size(), 5U);
    EXPECT_EQ(opened->link_count(), 1U);
    EXPECT_EQ(std::move(*opened).text().value(), "hello");

    // A sparse file of 3 GiB: its size is known without reading it.
    const fs::path sparse = dir / "sparse.bin";
    dir.write("sparse.bin", "");
    fs::resize_file(sparse, std::uint64_t{3} << 30);
    auto large = OpenFile::open(sparse);
    ASSERT_TRUE(large.has_value()) << large.error().message;
    EXPECT_EQ(large->size(), std::uint64_t{3} << 30);

    fs::create_hard_link(file, dir / "second-name.txt");
    EXPECT_EQ(OpenFile::open(file).value().link_count(), 2U);
}

#ifndef _WIN32

TEST(OpenFiles, ProcFilesOfSizeZeroAreNotRegularFiles) {
    for (const char* path : {"/proc/self/pagemap", "/proc/self/maps", "/proc/self/status"}) {
        if (!fs::exists(path)) continue;
        auto opened = OpenFile::open(path);
        ASSERT_TRUE(opened.has_value()) << path;
        auto bytes = std::move(*opened).bytes();
        ASSERT_FALSE(bytes.has_value()) << path;
        EXPECT_EQ(bytes.error().message, "not a regular file") << path;
    }
}

// What opening `relative` below the project gave: the file's text,
// "OUTSIDE", or "ERROR".
std::string outcome(BeneathOpen opened) {
    if (std::holds_alternative<OutsideBoundary>(opened)) return "OUTSIDE";
    if (std::holds_alternative<Error>(opened)) return "ERROR";
    return std::move(std::get<OpenFile>(opened)).text().value_or("UNREADABLE");
}

TEST(OpenBeneath, StaysBelowTheBoundaryBothWays) {
    TempDir dir;
    dir.write("secret.txt", "SECRET");
    dir.write("project/inside.txt", "INSIDE");
    dir.write("project/sub/deep.txt", "DEEP");
    const fs::path project = fs::canonical(dir / "project");
    const auto link = [&](const char* name, const fs::path& target) { fs::create_symlink(target, project / name); };
    link("relative-in", "sub/deep.txt");
    link("absolute-in", project / "inside.txt");
    link("relative-out", "../secret.txt");
    link("absolute-out", fs::canonical(dir / "secret.txt"));
    link("dir-out", "..");
    link("dir-in", "sub");
    link("climbs-back", "../project/inside.txt");
    link("absolute-climbs", project / "../secret.txt");
    link("dangling", "missing.txt");
    link("proc", "/proc/self/root/etc/hostname");
    link("loop", "loop");
    struct Case {
        const char* relative;
        const char* expected;
    };
    const Case cases[] = {
        {"inside.txt", "INSIDE"},
        {"sub/deep.txt", "DEEP"},
        {"./sub/../inside.txt", "INSIDE"},
        {"relative-in", "DEEP"},
        {"absolute-in", "INSIDE"},
        {"dir-in/deep.txt", "DEEP"},
        {"dir-in/../inside.txt", "INSIDE"},
        {"../secret.txt", "OUTSIDE"},
        {"sub/../../secret.txt", "OUTSIDE"},
        {"relative-out", "OUTSIDE"},
        {"absolute-out", "OUTSIDE"},
        {"dir-out/secret.txt", "OUTSIDE"},
        {"climbs-back", "OUTSIDE"},  // it passes the directory above on its way
        {"absolute-climbs", "OUTSIDE"},
        {"proc", "OUTSIDE"},
        {"/etc/hostname", "OUTSIDE"},
        {"missing.txt", "ERROR"},
        {"dangling", "ERROR"},
        {"loop", "ERROR"},
        {"sub", "ERROR"},
        {"inside.txt/more", "ERROR"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outcome(open_beneath(project, c.relative)), c.expected) << c.relative;
        EXPECT_EQ(outcome(open_beneath_by_names(project, c.relative)), c.expected) << "by names: " << c.relative;
    }
}

#endif

}  // namespace
}  // namespace vellumo::file_io
