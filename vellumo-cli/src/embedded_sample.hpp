#pragma once

// The sample project that `init` writes, compiled into the program at build
// time from the files under vellumo-cli/sample/.

#include <span>
#include <string_view>

namespace vellumo::cli {

struct EmbeddedDir;

struct EmbeddedFile {
    std::string_view path;      // whole path from the root, "/"-separated
    std::string_view contents;  // exact bytes
};

// Exactly one of the two pointers is set.
struct EmbeddedEntry {
    const EmbeddedDir* dir = nullptr;
    const EmbeddedFile* file = nullptr;
};

struct EmbeddedDir {
    std::string_view path;                   // "" for the root
    std::span<const EmbeddedEntry> entries;  // ascending byte order of paths
};

// The root of the stored sample tree.
const EmbeddedDir& sample_project();

// The root of the stored minimal project (`init --minimal`), from the files
// under vellumo-cli/minimal/: no sample content, a theme of its own.
const EmbeddedDir& minimal_project();

}  // namespace vellumo::cli
