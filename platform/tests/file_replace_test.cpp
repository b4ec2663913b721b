// A replacement's new file while it is written: who may read it, whether it
// has a name in the target's directory, and what the target looks like once
// it is in place. The open files of this process show the new file.

#include <gtest/gtest.h>

#ifndef _WIN32

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "new_file.hpp"
#include "vellumo/internal/file_io.hpp"
#include "vellumo/test_support/temp_dir.hpp"

namespace vellumo::file_io {
namespace {

namespace fs = std::filesystem;

using test_support::read_file;
using test_support::TempDir;

// Reading the mask means setting it: the first call installs 0 and returns the mask in force, the
// second puts that mask back.
mode_t current_umask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// stat follows links, so given a /proc/self/fd entry it reports the open file itself; 07777 keeps
// the permission, setuid, setgid and sticky bits and drops the file type.
mode_t mode_of(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// The mode of the file this process has open in `directory`, other than
// `except`: the new file of a replacement in progress.
std::optional<mode_t> open_new_file_mode(const fs::path& directory, const fs::path& except) {
    // Each entry links to the resolved path of an open descriptor, so `directory` must be
    // canonical for the comparison to match; entries that cannot be read are skipped, and the
    // first match wins.
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const fs::path target = fs::read_symlink(entry.path(), error);
        if (error || target.parent_path() != directory || target == except) continue;
        return mode_of(entry.path());
    }
    return std::nullopt;
}

// Sorted, so the result compares equal to an expected list whatever order the directory yields,
// and any leftover hidden new file shows up beside the target.
std::vector<std::string> names_in(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// One replacement to try: the target's mode beforehand, and which kind of new file to ask for.
struct Case {
    const char* name;
    std::optional<mode_t> existing_mode;  // none: the target is new
    NewFileChoice choice;
};

TEST(NewFile, IsNeverReadableByMoreUsersThanTheFileItReplacesAndTakesItsModeAtTheEnd) {
    // With the common umask 022 this is 0644, the mode a newly created target gets.
    const mode_t default_mode = 0666 & ~current_umask();
    const Case cases[] = {
        {"private file", 0600, NewFileChoice::best},
        {"private file, named new file", 0600, NewFileChoice::named},
        {"group-readable file", 0640, NewFileChoice::best},
        {"group-readable file, named new file", 0640, NewFileChoice::named},
        {"new file", std::nullopt, NewFileChoice::best},
        {"new file, named new file", std::nullopt, NewFileChoice::named},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // Canonical, because open_new_file_mode compares against resolved paths.
        const fs::path directory = fs::canonical(dir.path());
        const fs::path target = directory / "page.html";
        if (c.existing_mode) {
            dir.write("page.html", "old secret");
            ASSERT_EQ(::chmod(target.c_str(), *c.existing_mode), 0);
        }
        auto file = NewFile::create(target, c.choice);
        ASSERT_TRUE(file) << c.name << ": " << file.error().message;
        ASSERT_TRUE(file->write("new secret"));
        // Taken while the new file is still open and before put_in_place; the target itself is
        // excluded by path.
        const auto writing_mode = open_new_file_mode(directory, target);
        ASSERT_TRUE(writing_mode) << c.name;
        // When an existing file is replaced, the new file is private until it is in place, even if
        // the old one was group-readable.
        EXPECT_EQ(*writing_mode, c.existing_mode ? 0600 : default_mode) << c.name;
        ASSERT_TRUE(file->put_in_place()) << c.name;
        EXPECT_EQ(read_file(target), "new secret") << c.name;
        EXPECT_EQ(mode_of(target), c.existing_mode.value_or(default_mode)) << c.name;
        // Only the target is left: no new file remains under a name of its own after put_in_place.
        EXPECT_EQ(names_in(directory), std::vector<std::string>{"page.html"}) << c.name;
    }
}

// What the program uses: unnamed where the system offers them, here too.
TEST(FileReplacement, APrivateOutputIsNotReadableByOthersWhileItIsWritten) {
    TempDir dir;
    const fs::path directory = fs::canonical(dir.path());
    const fs::path target = dir.write("page.html", "old secret");
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    auto replacement = FileReplacement::begin(directory / "page.html");
    ASSERT_TRUE(replacement);
    replacement->write("new secret");
    const auto writing_mode = open_new_file_mode(directory, directory / "page.html");
    ASSERT_TRUE(writing_mode);
    EXPECT_EQ(*writing_mode, 0600u);
    ASSERT_TRUE(replacement->commit());
    EXPECT_EQ(mode_of(target), 0600u);
}

TEST(NewFile, UnnamedWhileWrittenWhereTheSystemOffersIt) {
    TempDir dir;
    const fs::path directory = fs::canonical(dir.path());
    dir.write("page.html", "old");
    auto file = NewFile::create(directory / "page.html");
    ASSERT_TRUE(file);
    // Linux's ordinary file systems (ext4, tmpfs, xfs, btrfs) offer unnamed files.
    if (file->kind() != NewFileKind::unnamed) GTEST_SKIP() << "this file system has no unnamed files";
    ASSERT_TRUE(file->write("new"));
    EXPECT_EQ(names_in(directory), std::vector<std::string>{"page.html"});
    // The target keeps its old text until put_in_place.
    EXPECT_EQ(read_file(directory / "page.html"), "old");
    ASSERT_TRUE(file->put_in_place());
    EXPECT_EQ(read_file(directory / "page.html"), "new");
    EXPECT_EQ(names_in(directory), std::vector<std::string>{"page.html"});
}

TEST(NewFile, DroppedItLeavesTheTargetAndNothingBeside) {
    for (const NewFileChoice choice : {NewFileChoice::best, NewFileChoice::named}) {
        TempDir dir;
        const fs::path directory = fs::canonical(dir.path());
        dir.write("page.html", "old");
        {
            // The block ends with the file never put in place, so its destruction is what must
            // remove any new file.
            auto file = NewFile::create(directory / "page.html", choice);
            ASSERT_TRUE(file);
            ASSERT_TRUE(file->write("new"));
        }
        EXPECT_EQ(read_file(directory / "page.html"), "old");
        EXPECT_EQ(names_in(directory), std::vector<std::string>{"page.html"});
    }
}

}  // namespace
}  // namespace vellumo::file_io

#endif
