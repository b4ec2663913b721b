// The sample project compiled into the program must match the files under
// vellumo-cli/sample/ byte for byte, in the stored order that `init` writes.

#include "embedded_sample.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifndef VELLUMO_SAMPLE_DIR
#error "VELLUMO_SAMPLE_DIR must name the sample source directory"
#endif

namespace {

using vellumo::cli::EmbeddedDir;
using vellumo::cli::EmbeddedFile;
using vellumo::cli::sample_project;

// Lets the stored order record directories as well as files.
enum class Kind { directory, file };

struct StoredEntry {
    std::string path;
    Kind kind;

    // Defaulted equality lets EXPECT_EQ compare whole vectors of entries.
    bool operator==(const StoredEntry&) const = default;
};

// Depth first, each directory before its entries: the order `init` writes in.
void flatten(const EmbeddedDir& dir, std::vector<StoredEntry>& out) {
    // A directory is pushed before its contents, so "SIDECAR" comes before "SIDECAR/assets" and
    // its files. Any entry whose dir is null is treated as a file; EveryEntryHasExactlyOneKind
    // checks that file is then set.
    for (const auto& entry : dir.entries) {
        if (entry.dir != nullptr) {
            out.push_back({std::string(entry.dir->path), Kind::directory});
            flatten(*entry.dir, out);
        } else {
            out.push_back({std::string(entry.file->path), Kind::file});
        }
    }
}

std::vector<StoredEntry> stored_entries() {
    std::vector<StoredEntry> entries;
    flatten(sample_project(), entries);
    return entries;
}

// Walks in the same depth-first order as flatten but keeps only the files.
void collect_files(const EmbeddedDir& dir, std::vector<const EmbeddedFile*>& out) {
    for (const auto& entry : dir.entries) {
        if (entry.dir != nullptr) {
            collect_files(*entry.dir, out);
        } else {
            out.push_back(entry.file);
        }
    }
}

// A linear search over every file on each call, matching the path member through a projection. It
// returns nullptr when nothing matches, so callers ASSERT_NE before using the result.
const EmbeddedFile* find_file(std::string_view path) {
    std::vector<const EmbeddedFile*> files;
    collect_files(sample_project(), files);
    const auto found = std::ranges::find(files, path, &EmbeddedFile::path);
    return found == files.end() ? nullptr : *found;
}

std::string read_source_file(std::string_view relative_path) {
    // VELLUMO_SAMPLE_DIR comes from the build; the #error above stops compilation when it is
    // missing.
    const std::filesystem::path path = std::filesystem::path(VELLUMO_SAMPLE_DIR) / relative_path;
    // Binary mode prevents newline translation, so the bytes compare exactly with the embedded
    // contents, carriage returns included.
    std::ifstream in(path, std::ios::binary);
    // EXPECT rather than ASSERT, because the function returns a value. An unopened stream yields
    // an empty string, and the comparison then fails as well.
    EXPECT_TRUE(in.is_open()) << "cannot open " << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts line feeds only, so a last line without one is not counted: "a\nb" gives 1.
std::size_t line_feeds(std::string_view text) { return static_cast<std::size_t>(std::ranges::count(text, '\n')); }

TEST(EmbeddedSample, RootHasEmptyPath) { EXPECT_EQ(sample_project().path, ""); }

// Five directories and twenty files. The twenty matches the file count asserted in
// FileBytesEqualTheSourceFiles.
TEST(EmbeddedSample, StoresTheTwentyFiveEntriesInOrder) {
    const std::vector<StoredEntry> expected = {
        {"SIDECAR", Kind::directory},
        {"SIDECAR/assets", Kind::directory},
        {"SIDECAR/assets/example-table.csv", Kind::file},
        {"SIDECAR/assets/imgs", Kind::directory},
        {"SIDECAR/assets/imgs/header.svg", Kind::file},
        {"SIDECAR/assets/imgs/sidecar-demo.svg", Kind::file},
        {"SIDECAR/css", Kind::directory},
        {"SIDECAR/css/blocks.css", Kind::file},
        {"SIDECAR/css/header.css", Kind::file},
        {"SIDECAR/css/layout.css", Kind::file},
        {"SIDECAR/css/reset.css", Kind::file},
        {"SIDECAR/css/variables.css", Kind::file},
        {"SIDECAR/sidecar.yaml", Kind::file},
        {"SIDECAR/templates", Kind::directory},
        {"SIDECAR/templates/admonition.html", Kind::file},
        {"SIDECAR/templates/base.html", Kind::file},
        {"SIDECAR/templates/code_block.html", Kind::file},
        {"SIDECAR/templates/figure.html", Kind::file},
        {"SIDECAR/templates/header.html", Kind::file},
        {"SIDECAR/templates/layout.html", Kind::file},
        {"SIDECAR/templates/list.html", Kind::file},
        {"SIDECAR/templates/paragraph.html", Kind::file},
        {"SIDECAR/templates/section.html", Kind::file},
        {"SIDECAR/templates/table.html", Kind::file},
        {"input.vlm", Kind::file},
    };
    EXPECT_EQ(stored_entries(), expected);
}

TEST(EmbeddedSample, EveryEntryHasExactlyOneKind) {
    // An iterative walk with an explicit stack. Visiting order does not matter here, because each
    // entry is checked on its own.
    std::vector<const EmbeddedDir*> pending = {&sample_project()};
    while (!pending.empty()) {
        const EmbeddedDir* dir = pending.back();
        pending.pop_back();
        for (const auto& entry : dir->entries) {
            // Exactly one of dir and file must be set: both null or both set fails.
            EXPECT_NE(entry.dir == nullptr, entry.file == nullptr) << "in directory '" << dir->path << "'";
            if (entry.dir != nullptr) {
                pending.push_back(entry.dir);
            }
        }
    }
}

TEST(EmbeddedSample, EntryPathsExtendTheirDirectoryPathInAscendingByteOrder) {
    std::vector<const EmbeddedDir*> pending = {&sample_project()};
    while (!pending.empty()) {
        const EmbeddedDir* dir = pending.back();
        pending.pop_back();
        // The root path is empty, so its children carry no leading "/". Under "SIDECAR" the prefix
        // is "SIDECAR/".
        const std::string prefix = dir->path.empty() ? std::string() : std::string(dir->path) + "/";
        std::string_view previous;
        for (const auto& entry : dir->entries) {
            const std::string_view path = entry.dir != nullptr ? entry.dir->path : entry.file->path;
            EXPECT_TRUE(path.starts_with(prefix)) << path;
            // With no '/' after the prefix, each entry must be a direct child.
            // "SIDECAR/css/reset.css" may not sit directly under "SIDECAR".
            EXPECT_EQ(path.find('/', prefix.size()), std::string_view::npos) << path;
            // Strictly ascending, so duplicates fail too. Bytes decide: "input.vlm" follows
            // "SIDECAR" because lowercase sorts after uppercase. previous starts empty, below any
            // non-empty path.
            EXPECT_LT(previous, path);
            previous = path;
            if (entry.dir != nullptr) {
                pending.push_back(entry.dir);
            }
        }
    }
}

TEST(EmbeddedSample, FileBytesEqualTheSourceFiles) {
    std::vector<const EmbeddedFile*> files;
    collect_files(sample_project(), files);
    // ASSERT stops the test before the loop if the file count differs.
    ASSERT_EQ(files.size(), 20u);
    for (const EmbeddedFile* file : files) {
        EXPECT_EQ(file->contents, read_source_file(file->path)) << file->path;
    }
}

TEST(EmbeddedSample, SourceHasFiftyEightLines) {
    const EmbeddedFile* input = find_file("input.vlm");
    ASSERT_NE(input, nullptr);
    // 58 line feeds, and with the final line feed checked next, 58 complete lines.
    EXPECT_EQ(line_feeds(input->contents), 58u);
    EXPECT_TRUE(input->contents.ends_with('\n'));
    EXPECT_TRUE(input->contents.starts_with("SIDECAR Capability Demonstration\n"));
    EXPECT_NE(input->contents.find("\n Author: Sample Author\n"), std::string_view::npos);
}

TEST(EmbeddedSample, SidecarFileHasOneHundredElevenLines) {
    const EmbeddedFile* sidecar = find_file("SIDECAR/sidecar.yaml");
    ASSERT_NE(sidecar, nullptr);
    EXPECT_EQ(line_feeds(sidecar->contents), 111u);
    EXPECT_TRUE(sidecar->contents.ends_with('\n'));
    // A blank line followed by an indented "outline:" key fixes the layout around that key.
    EXPECT_NE(sidecar->contents.find("\n\n  outline:\n"), std::string_view::npos);
}

TEST(EmbeddedSample, TemplatesHaveTheirLineCounts) {
    const std::vector<std::pair<std::string_view, std::size_t>> expected = {
        {"admonition.html", 4}, {"base.html", 22}, {"code_block.html", 4}, {"figure.html", 4},  {"header.html", 10},
        {"layout.html", 14},    {"list.html", 3},  {"paragraph.html", 1},  {"section.html", 9}, {"table.html", 6},
    };
    for (const auto& [name, lines] : expected) {
        const std::string path = "SIDECAR/templates/" + std::string(name);
        const EmbeddedFile* file = find_file(path);
        ASSERT_NE(file, nullptr) << path;
        EXPECT_EQ(line_feeds(file->contents), lines) << path;
    }
}

TEST(EmbeddedSample, HeaderLogoHasNoFinalLineFeed) {
    const EmbeddedFile* logo = find_file("SIDECAR/assets/imgs/header.svg");
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->contents.starts_with("<svg"));
    // The one file stored with no final line feed: it ends directly with "</svg>".
    EXPECT_TRUE(logo->contents.ends_with("</svg>"));
}

TEST(EmbeddedSample, EveryOtherTextFileEndsWithALineFeed) {
    std::vector<const EmbeddedFile*> files;
    collect_files(sample_project(), files);
    for (const EmbeddedFile* file : files) {
        // header.svg is skipped, as the exception checked above. Every other file must end with
        // '\n' and contain no '\r', so files with CRLF line endings fail.
        if (file->path != "SIDECAR/assets/imgs/header.svg") {
            EXPECT_TRUE(file->contents.ends_with('\n')) << file->path;
            EXPECT_EQ(file->contents.find('\r'), std::string_view::npos) << file->path;
        }
    }
}

}  // namespace
