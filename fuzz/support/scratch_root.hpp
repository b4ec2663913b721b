#pragma once

// A render root of this process's own below the temporary directory, removed
// when the harness ends normally. Several fuzzers may run on one machine, so
// the directory name carries the process id.

#include <filesystem>
#include <string_view>

namespace vellumo::fuzz {

class ScratchRoot {
public:
    explicit ScratchRoot(std::string_view name);
    ~ScratchRoot();
    ScratchRoot(const ScratchRoot&) = delete;
    ScratchRoot& operator=(const ScratchRoot&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Removes everything below the root.
    void clear() const;

    // Writes `bytes` to `relative` below the root, creating its directories.
    void write(const std::filesystem::path& relative, std::string_view bytes) const;

private:
    std::filesystem::path path_;
};

}  // namespace vellumo::fuzz
