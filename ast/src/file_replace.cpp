// Replacing files in one step: the new bytes go to a new file in the target's
// directory, which is then renamed over the target. Also the identity of files
// and the removal of unfinished new files when the process is interrupted.

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>

#include "file_kind.hpp"
#include "vellumo/file_io.hpp"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vellumo::file_io {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
using NativeChar = wchar_t;
#else
using NativeChar = char;
#endif

// The new files of writes in progress, kept where an interrupt handler can
// reach them without allocating: the program writes one file at a time, so a
// few slots are plenty; a path that does not fit is simply not cleaned up.
struct UnfinishedSlot {
    std::atomic<bool> used{false};
    NativeChar path[4096]{};
};
UnfinishedSlot unfinished_slots[4];

static_assert(std::atomic<bool>::is_always_lock_free, "the interrupt handler reads these flags");

void remove_unfinished_files() {
    for (UnfinishedSlot& slot : unfinished_slots) {
        if (!slot.used.load()) continue;
#ifdef _WIN32
        DeleteFileW(slot.path);
#else
        ::unlink(slot.path);
#endif
    }
}

// A new file beside the target, registered for removal on interrupt, and
// removed when the write does not complete.
class UnfinishedFile {
public:
    explicit UnfinishedFile(fs::path path) : path_(std::move(path)) {
        const auto& native = path_.native();
        for (UnfinishedSlot& slot : unfinished_slots) {
            if (slot.used.load() || native.size() >= std::size(slot.path)) continue;
            std::copy(native.begin(), native.end(), slot.path);
            slot.path[native.size()] = 0;
            slot.used.store(true);
            slot_ = &slot;
            break;
        }
    }
    ~UnfinishedFile() {
        if (!completed_) {
            std::error_code ignored;
            fs::remove(path_, ignored);
        }
        if (slot_) slot_->used.store(false);
    }
    UnfinishedFile(const UnfinishedFile&) = delete;
    UnfinishedFile& operator=(const UnfinishedFile&) = delete;

    const fs::path& path() const { return path_; }
    void complete() { completed_ = true; }

private:
    fs::path path_;
    UnfinishedSlot* slot_ = nullptr;
    bool completed_ = false;
};

// A name for the new file: hidden, beside the target, unlikely to be taken
// (creation is exclusive, so a taken name only costs another try). The target's
// name is shortened so that the new name stays within name length limits.
fs::path new_file_name(const fs::path& target, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    const auto ticks = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".vellumo-%08llx.tmp",
                  (ticks * 2654435761ULL + counter++ * 40503ULL + attempt) & 0xFFFFFFFFULL);
    auto name = target.filename().native();
    if (name.size() > 160) name.resize(160);
    fs::path result = target.parent_path();
    result /= fs::path(fs::path::string_type(1, '.') + name) += suffix;
    return result;
}

constexpr unsigned creation_attempts = 100;

#ifdef _WIN32

Result<void> replace_check(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return {};
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return {};
    // The system refuses to open a directory or a read-only file for writing.
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
        return fail(os_error_text(std::error_code(ERROR_ACCESS_DENIED, std::system_category())));
    return {};
}

Result<void> write_new_file(const fs::path& target, const std::function<void(const PieceSink&)>& produce) {
    int fd = -1;
    std::optional<UnfinishedFile> file;
    for (unsigned attempt = 0; attempt < creation_attempts && fd < 0; ++attempt) {
        const fs::path candidate = new_file_name(target, attempt);
        clear_failure();
        fd = _wopen(candidate.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (fd >= 0) file.emplace(candidate);
        else if (errno != EEXIST) return fail(last_failure());
    }
    if (fd < 0) return fail(os_error_text(EEXIST));

    std::optional<std::string> failure;
    produce([&](std::string_view piece) {
        while (!failure && !piece.empty()) {
            const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(piece.size(), 1u << 30));
            clear_failure();
            const int n = _write(fd, piece.data(), chunk);
            if (n <= 0) failure = last_failure();
            else piece.remove_prefix(static_cast<std::size_t>(n));
        }
    });
    clear_failure();
    if (_close(fd) != 0 && !failure) failure = last_failure();
    if (failure) return fail(*failure);

    clear_failure();
    if (!MoveFileExW(file->path().c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return fail(last_failure());
    file->complete();
    return {};
}

#else

// Holds back the interrupt signals for its lifetime; they are delivered when it ends.
class InterruptsHeld {
public:
    InterruptsHeld() {
        sigset_t interrupts;
        sigemptyset(&interrupts);
        for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&interrupts, signal_number);
        pthread_sigmask(SIG_BLOCK, &interrupts, &previous_);
    }
    ~InterruptsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;

private:
    sigset_t previous_;
};

Result<void> replace_check(const fs::path& path) {
    struct stat status {};
    // An unreachable path is left to the write, which reports why.
    if (::lstat(path.c_str(), &status) != 0) return {};
    if (S_ISLNK(status.st_mode)) return {};
    if (const FileKind kind = kind_of_mode(status.st_mode); kind != FileKind::regular)
        return fail(not_regular_file_reason(kind));
    // A file the user made read-only stays protected, as when it was written in place.
    if (::access(path.c_str(), W_OK) != 0) return fail(os_error_text(errno));
    return {};
}

Result<void> write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(os_error_text(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

// The replaced file's permission bits, and its owner when this process may
// give files away, pass to the new file.
void keep_attributes(int fd, const struct stat& replaced) {
    (void)::fchmod(fd, replaced.st_mode & 07777);
    if (::geteuid() == 0) (void)::fchown(fd, replaced.st_uid, replaced.st_gid);
}

Result<void> write_new_file(const fs::path& target, const std::function<void(const PieceSink&)>& produce) {
    struct stat replaced {};
    const bool replaces_regular_file = ::lstat(target.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode);

    int fd = -1;
    std::optional<UnfinishedFile> file;
    for (unsigned attempt = 0; attempt < creation_attempts && fd < 0; ++attempt) {
        const fs::path candidate = new_file_name(target, attempt);
        // An interrupt between creating the file and registering it would leave it behind.
        const InterruptsHeld held;
        // Mode 0666 less the umask, as for any file the program creates.
        fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        const int open_error = errno;
        if (fd >= 0) file.emplace(candidate);
        else if (open_error != EEXIST) return fail(os_error_text(open_error));
    }
    if (fd < 0) return fail(os_error_text(EEXIST));

    Result<void> written;
    produce([&](std::string_view piece) {
        if (written) written = write_all(fd, piece);
    });
    if (written && replaces_regular_file) keep_attributes(fd, replaced);
    if (::close(fd) != 0 && written) written = fail(os_error_text(errno));
    if (!written) return written;

    if (::rename(file->path().c_str(), target.c_str()) != 0) return fail(os_error_text(errno));
    file->complete();
    return {};
}

#endif

}  // namespace

Result<void> check_replaceable(const fs::path& path) {
    // "dir/" names no file; opening it for writing fails the same way.
#ifdef _WIN32
    if (!path.has_filename()) return fail(os_error_text(std::error_code(ERROR_ACCESS_DENIED, std::system_category())));
#else
    if (!path.has_filename()) return fail(os_error_text(EISDIR));
#endif
    return replace_check(path);
}

Result<void> write_pieces(const fs::path& path, const std::function<void(const PieceSink&)>& produce) {
    if (auto replaceable = check_replaceable(path); !replaceable) return replaceable;
    return write_new_file(path, produce);
}

Result<void> write_bytes(const fs::path& path, std::string_view bytes) {
    return write_pieces(path, [bytes](const PieceSink& sink) { sink(bytes); });
}

#ifdef _WIN32

namespace {

BOOL WINAPI remove_unfinished_on_console_event(DWORD) {
    remove_unfinished_files();
    return FALSE;  // the default handler then ends the process
}

}  // namespace

void remove_unfinished_writes_on_interrupt() { SetConsoleCtrlHandler(remove_unfinished_on_console_event, TRUE); }

std::optional<FileIdentity> file_identity(const fs::path& path) {
    const HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = GetFileInformationByHandle(handle, &information);
    CloseHandle(handle);
    if (!known) return std::nullopt;
    return FileIdentity{information.dwVolumeSerialNumber,
                        (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

#else

namespace {

void remove_unfinished_on_signal(int signal_number) {
    remove_unfinished_files();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

}  // namespace

void remove_unfinished_writes_on_interrupt() {
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal the program was started ignoring (a background job's
        // SIGINT, nohup's SIGHUP) stays ignored.
        if (std::signal(signal_number, remove_unfinished_on_signal) == SIG_IGN) std::signal(signal_number, SIG_IGN);
    }
    // A file size limit ends a write with an error ("File too large") that the
    // program reports and cleans up after, instead of killing it mid-write.
    std::signal(SIGXFSZ, SIG_IGN);
}

std::optional<FileIdentity> file_identity(const fs::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

#endif

}  // namespace vellumo::file_io
