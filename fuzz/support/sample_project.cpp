/*
 * Looks up embedded sample files by their full path, searching the embedded directory tree depth
 * first.
 */
#include "sample_project.hpp"

#include "embedded_sample.hpp"

namespace vellumo::fuzz {

namespace {

std::string_view find_in(const cli::EmbeddedDir& dir, std::string_view path) {
    for (const cli::EmbeddedEntry& entry : dir.entries) {
        if (entry.file && entry.file->path == path) return entry.file->contents;
        if (entry.dir)
            if (const std::string_view found = find_in(*entry.dir, path); !found.empty()) return found;
    }
    return {};
}

}  // namespace

std::string_view sample_file(std::string_view path) { return find_in(cli::sample_project(), path); }

}  // namespace vellumo::fuzz
