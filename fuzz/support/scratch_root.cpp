/*
 * Keeps a per-process scratch directory: it is created empty on construction, emptied by clear,
 * filled by write and removed on destruction.
 */
#include "scratch_root.hpp"

#include <unistd.h>

#include <string>

#include "vellumo/internal/file_io.hpp"

namespace vellumo::fuzz {

ScratchRoot::ScratchRoot(std::string_view name)
    : path_(std::filesystem::temp_directory_path() /
            ("vellumo-fuzz-" + std::string(name) + "-" + std::to_string(::getpid()))) {
    // Removes whatever an earlier process with the same id left there before creating the
    // directory afresh.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchRoot::~ScratchRoot() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void ScratchRoot::clear() const {
    for (const auto& entry : std::filesystem::directory_iterator(path_)) std::filesystem::remove_all(entry.path());
}

void ScratchRoot::write(const std::filesystem::path& relative, std::string_view bytes) const {
    // A path that collides with an earlier file is simply not written.
    const std::filesystem::path file = path_ / relative;
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    // If the directories cannot be made, for instance because a parent name is already a file,
    // nothing is written.
    if (!error) (void)file_io::write_bytes(file, bytes);
}

}  // namespace vellumo::fuzz
