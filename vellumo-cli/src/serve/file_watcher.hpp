#pragma once

// Notices changes to a set of files by comparing stamps taken at each poll:
// whether the path exists, its size, modification time and file identity
// (so an editor's save that renames a new file over the old one shows), and,
// for a file modified in the last two seconds, a hash of its content, since
// two writes within one tick of the file system's clock can leave size and
// time alike.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "vellumo/internal/file_io.hpp"

namespace vellumo::cli::serve {

struct FileStamp {
    bool exists = false;
    bool regular = false;
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // ticks of the file clock
    std::optional<file_io::FileIdentity> identity;
    std::optional<std::uint64_t> content_hash;  // only while the modification is recent

    // Whether the file changed between two stamps. A content hash counts only
    // when both stamps have one.
    friend bool same_file_state(const FileStamp& a, const FileStamp& b);
};

// Stamps the file at `path` (symbolic links followed).
FileStamp stamp_file(const std::filesystem::path& path);

using StampFunction = std::function<FileStamp(const std::filesystem::path&)>;

class FileWatcher {
public:
    explicit FileWatcher(StampFunction stamp = stamp_file);

    // Watches exactly `paths` from now on. Paths watched before keep the
    // stamps of the last poll, so that a change made since then is still
    // reported by the next poll; new paths are stamped now.
    void watch(const std::vector<std::filesystem::path>& paths);

    // Stamps every watched path; reports whether any changed since the last
    // poll (or since it was first watched).
    bool poll();

    std::vector<std::filesystem::path> watched() const;

private:
    StampFunction stamp_;
    std::map<std::filesystem::path, FileStamp> stamps_;
};

}  // namespace vellumo::cli::serve
