#pragma once

// Notices changes to a set of files by comparing stamps taken at each poll:
// whether the path exists, its size, modification time and file identity
// (so an editor's save that renames a new file over the old one shows). A
// poll costs one stat() per file; a file's content is read only where the
// stamp cannot tell: when its modification time was too recent, at the time
// it was stamped, for a later write within the same tick of the file
// system's clock to show in the time (a "racy" stamp, as git calls it). Such
// a file is hashed when stamped, once more at the next poll, and, if that
// poll still fell within the tick, once after it; then its stamp is trusted.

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
    std::int64_t modified = 0;  // nanoseconds of the file clock
    std::optional<file_io::FileIdentity> identity;
    std::optional<std::uint64_t> content_hash;  // only while the stamp is racy

    // Whether the file changed between two stamps. A content hash counts only
    // when both stamps have one.
    friend bool same_file_state(const FileStamp& a, const FileStamp& b);
};

// Stamps the file at `path` (symbolic links followed): one stat(), no read.
FileStamp stamp_file(const std::filesystem::path& path);

// A hash of the whole content of the file at `path`, read in blocks; nothing
// when it cannot be read.
std::optional<std::uint64_t> hash_file(const std::filesystem::path& path);

// Now, on the clock of FileStamp::modified.
std::int64_t file_clock_now();

// How long after a modification time another write may still get the same
// time: two seconds for times in whole seconds (FAT's clock ticks every two),
// else longer than the coarsest clock tick of the usual systems (10 ms on
// Linux at 100 Hz, 15.6 ms on Windows).
std::int64_t racy_window(const FileStamp& stamp);

using StampFunction = std::function<FileStamp(const std::filesystem::path&)>;
using HashFunction = std::function<std::optional<std::uint64_t>(const std::filesystem::path&)>;
using ClockFunction = std::function<std::int64_t()>;

// What the watcher learns about files from; tests put their own in.
struct FileProbe {
    StampFunction stamp = stamp_file;
    HashFunction hash = hash_file;
    ClockFunction now = file_clock_now;
};

class FileWatcher {
public:
    explicit FileWatcher(StampFunction stamp = stamp_file);
    explicit FileWatcher(FileProbe probe);

    // Watches exactly `paths` from now on. Paths watched before keep the
    // stamps of the last poll, so that a change made since then is still
    // reported by the next poll; new paths are stamped now.
    void watch(const std::vector<std::filesystem::path>& paths);

    // Stamps every watched path; reports whether any changed since the last
    // poll (or since it was first watched).
    bool poll();

    std::vector<std::filesystem::path> watched() const;

private:
    // How far a file's stamp can be trusted without reading the file.
    enum class Trust {
        settled,         // stamped after its tick ended: the stamp alone tells
        racy_unchecked,  // hashed when stamped; hash again at the next poll
        racy_rechecked,  // hashed again within the tick; once more after it
    };
    struct Watched {
        FileStamp stamp;
        Trust trust = Trust::settled;
    };

    Watched first_look(const std::filesystem::path& path, FileStamp stamp, std::int64_t now) const;
    bool changed_since(const std::filesystem::path& path, Watched& watched) const;

    FileProbe probe_;
    std::map<std::filesystem::path, Watched> files_;
};

}  // namespace vellumo::cli::serve
