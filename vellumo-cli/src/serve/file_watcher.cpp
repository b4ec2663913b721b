#include "serve/file_watcher.hpp"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <array>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>

namespace vellumo::cli::serve {

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t nanoseconds_per_second = 1'000'000'000;

// A hash of a file's bytes, compared only with hashes taken by the same run.
// Words of eight bytes go to four lanes in turn, so that one lane's
// multiplications overlap with the others' (a byte at a time, a 10 MB source
// took 15 ms to hash after each edit). Blocks are read in whole multiples of
// 32 bytes, so only a file's last bytes go in one at a time.
class ContentHash {
public:
    void add(std::string_view bytes) {
        std::size_t pos = 0;
        for (; pos + 32 <= bytes.size(); pos += 32)
            for (std::size_t lane = 0; lane < lanes_.size(); ++lane) {
                std::uint64_t word;
                std::memcpy(&word, bytes.data() + pos + 8 * lane, 8);
                lanes_[lane] = (lanes_[lane] ^ word) * multiplier;
                lanes_[lane] ^= lanes_[lane] >> 29;
            }
        for (; pos < bytes.size(); ++pos) lanes_[0] = (lanes_[0] ^ static_cast<unsigned char>(bytes[pos])) * multiplier;
        length_ += bytes.size();
    }
    [[nodiscard]] std::uint64_t value() const {
        std::uint64_t hash = length_;
        for (const std::uint64_t lane : lanes_) hash = (hash ^ lane) * multiplier;
        return hash ^ (hash >> 32);
    }

private:
    static constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15ULL;
    std::array<std::uint64_t, 4> lanes_{0xcbf29ce484222325ULL, 1, 2, 3};
    std::uint64_t length_ = 0;
};

}  // namespace

// Read in blocks: a large file costs no more memory than a small one.
std::optional<std::uint64_t> hash_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    ContentHash hash;
    std::array<char, 65536> block;
    while (file.read(block.data(), block.size()) || file.gcount() > 0)
        hash.add(std::string_view(block.data(), static_cast<std::size_t>(file.gcount())));
    if (file.bad()) return std::nullopt;
    return hash.value();
}

std::int64_t racy_window(const FileStamp& stamp) {
    if (stamp.modified % nanoseconds_per_second == 0) return 2 * nanoseconds_per_second;
    return 20'000'000;
}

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
    if (!ec) stamp.modified = std::chrono::nanoseconds(modified.time_since_epoch()).count();
    if (!stamp.regular) return stamp;
    stamp.size = fs::file_size(path, ec);
    if (ec) stamp.size = 0;
    return stamp;
}

std::int64_t file_clock_now() {
    return std::chrono::nanoseconds(fs::file_time_type::clock::now().time_since_epoch()).count();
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
    stamp.identity =
        file_io::FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
    const auto modified =
        std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec);
    stamp.modified = std::chrono::nanoseconds(modified).count();
    if (!stamp.regular) return stamp;
    stamp.size = static_cast<std::uint64_t>(status.st_size);
    return stamp;
}

// The clock that stamps files' modification times on Linux.
std::int64_t file_clock_now() {
    return std::chrono::nanoseconds(std::chrono::system_clock::now().time_since_epoch()).count();
}

#endif

FileWatcher::FileWatcher(StampFunction stamp) : probe_{.stamp = std::move(stamp)} {}

FileWatcher::FileWatcher(FileProbe probe) : probe_(std::move(probe)) {}

// The clock is read before the stamp is taken: a stamp counts as settled only
// if its file's clock had ticked past the modification time before the
// stat(), so that any write after the stat() shows in the time.
FileWatcher::Watched FileWatcher::first_look(const fs::path& path, FileStamp stamp, std::int64_t now) const {
    if (!stamp.regular || now - stamp.modified >= racy_window(stamp)) return {stamp, Trust::settled};
    stamp.content_hash = probe_.hash(path);
    return {stamp, Trust::racy_unchecked};
}

bool FileWatcher::changed_since(const fs::path& path, Watched& watched) const {
    const std::int64_t now = probe_.now();
    FileStamp stamp = probe_.stamp(path);
    if (!same_file_state(watched.stamp, stamp)) {
        watched = first_look(path, stamp, now);
        return true;
    }
    if (watched.trust == Trust::settled) return false;
    const bool tick_over = now - stamp.modified >= racy_window(stamp);
    if (watched.trust == Trust::racy_rechecked && !tick_over) return false;
    stamp.content_hash = probe_.hash(path);
    const bool changed = !same_file_state(watched.stamp, stamp);
    watched.stamp = stamp;
    // A change found within the tick is checked again at the next poll, as a
    // newly stamped file is; content read after the tick is final.
    if (tick_over)
        watched.trust = Trust::settled;
    else
        watched.trust = changed ? Trust::racy_unchecked : Trust::racy_rechecked;
    return changed;
}

void FileWatcher::watch(const std::vector<fs::path>& paths) {
    std::map<fs::path, Watched> next;
    for (const fs::path& path : paths) {
        if (next.contains(path)) continue;
        const auto known = files_.find(path);
        if (known != files_.end()) {
            next.emplace(path, known->second);
            continue;
        }
        const std::int64_t now = probe_.now();
        next.emplace(path, first_look(path, probe_.stamp(path), now));
    }
    files_ = std::move(next);
}

bool FileWatcher::poll() {
    bool changed = false;
    for (auto& [path, watched] : files_)
        if (changed_since(path, watched)) changed = true;
    return changed;
}

std::vector<fs::path> FileWatcher::watched() const {
    std::vector<fs::path> paths;
    for (const auto& entry : files_) paths.push_back(entry.first);
    return paths;
}

}  // namespace vellumo::cli::serve
