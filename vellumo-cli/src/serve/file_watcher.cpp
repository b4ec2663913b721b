#include "serve/file_watcher.hpp"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <array>
#include <chrono>
#include <fstream>
#include <string_view>
#include <system_error>

namespace vellumo::cli::serve {

namespace fs = std::filesystem;

namespace {

// Modifications this recent may be followed by another one that leaves the
// size and the time alike; their content is compared as well.
constexpr auto recent = std::chrono::seconds(2);

void fnv1a(std::uint64_t& hash, std::string_view bytes) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
}

// Read in blocks: a large file costs no more memory than a small one.
std::optional<std::uint64_t> content_hash(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    std::array<char, 65536> block;
    while (file.read(block.data(), block.size()) || file.gcount() > 0)
        fnv1a(hash, std::string_view(block.data(), static_cast<std::size_t>(file.gcount())));
    if (file.bad()) return std::nullopt;
    return hash;
}

}  // namespace

bool same_file_state(const FileStamp& a, const FileStamp& b) {
    if (a.exists != b.exists || a.regular != b.regular || a.size != b.size || a.modified != b.modified ||
        a.identity != b.identity)
        return false;
    if (a.content_hash && b.content_hash) return *a.content_hash == *b.content_hash;
    return true;
}

#ifdef _WIN32

FileStamp stamp_file(const fs::path& path) {
    FileStamp stamp;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) return stamp;
    stamp.exists = true;
    stamp.regular = fs::is_regular_file(status);
    stamp.identity = file_io::file_identity(path);
    const fs::file_time_type modified = fs::last_write_time(path, ec);
    if (!ec) stamp.modified = modified.time_since_epoch().count();
    if (!stamp.regular) return stamp;
    stamp.size = fs::file_size(path, ec);
    if (ec) stamp.size = 0;
    if (fs::file_time_type::clock::now() - modified < recent) stamp.content_hash = content_hash(path);
    return stamp;
}

#else

// One stat() per file and poll: the server polls often, and an idle one
// should cost next to nothing.
FileStamp stamp_file(const fs::path& path) {
    FileStamp stamp;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return stamp;
    stamp.exists = true;
    stamp.regular = S_ISREG(status.st_mode);
    stamp.identity = file_io::FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                                           static_cast<std::uint64_t>(status.st_ino)};
    const auto modified = std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec);
    stamp.modified = modified.count();
    if (!stamp.regular) return stamp;
    stamp.size = static_cast<std::uint64_t>(status.st_size);
    if (std::chrono::system_clock::now().time_since_epoch() - modified < recent) stamp.content_hash = content_hash(path);
    return stamp;
}

#endif

FileWatcher::FileWatcher(StampFunction stamp) : stamp_(std::move(stamp)) {}

void FileWatcher::watch(const std::vector<fs::path>& paths) {
    std::map<fs::path, FileStamp> next;
    for (const fs::path& path : paths) {
        if (next.contains(path)) continue;
        const auto known = stamps_.find(path);
        next.emplace(path, known != stamps_.end() ? known->second : stamp_(path));
    }
    stamps_ = std::move(next);
}

bool FileWatcher::poll() {
    bool changed = false;
    for (auto& [path, stamp] : stamps_) {
        FileStamp now = stamp_(path);
        if (!same_file_state(stamp, now)) changed = true;
        stamp = std::move(now);
    }
    return changed;
}

std::vector<fs::path> FileWatcher::watched() const {
    std::vector<fs::path> paths;
    for (const auto& entry : stamps_) paths.push_back(entry.first);
    return paths;
}

}  // namespace vellumo::cli::serve
