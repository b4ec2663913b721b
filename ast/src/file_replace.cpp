// Replacing files in one step: the new bytes go to a new file in the target's
// directory, which is then renamed over the target. Also the identity of files
// and the removal of unfinished new files when the process is interrupted.

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "file_kind.hpp"
#include "vellumo/internal/file_io.hpp"

#include "vellumo/internal/windows_api.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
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

[[nodiscard]] Result<void> replace_check(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return {};
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return {};
    // The system refuses to open a directory or a read-only file for writing.
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
        return fail(os_error_text(std::error_code(ERROR_ACCESS_DENIED, std::system_category())));
    return {};
}

// The new file of a replacement, open for writing.
struct NewFile {
    int fd = -1;
    std::unique_ptr<UnfinishedFile> file;
};

[[nodiscard]] Result<NewFile> create_new_file(const fs::path& target) {
    NewFile created;
    for (unsigned attempt = 0; attempt < creation_attempts && created.fd < 0; ++attempt) {
        const fs::path candidate = new_file_name(target, attempt);
        clear_failure();
        created.fd = _wopen(candidate.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (created.fd >= 0) created.file = std::make_unique<UnfinishedFile>(candidate);
        else if (errno != EEXIST) return fail(last_failure());
    }
    if (created.fd < 0) return fail(os_error_text(EEXIST));
    return created;
}

[[nodiscard]] Result<void> write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1u << 30));
        clear_failure();
        const int n = _write(fd, bytes.data(), chunk);
        if (n <= 0) return fail(last_failure());
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

[[nodiscard]] Result<void> close_new_file(int fd) {
    clear_failure();
    if (_close(fd) != 0) return fail(last_failure());
    return {};
}

[[nodiscard]] Result<void> move_over(const fs::path& from, const fs::path& target) {
    clear_failure();
    if (!MoveFileExW(from.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return fail(last_failure());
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

// Where the link at `path` enters /proc, following every further link (or
// `path` itself when it lies there): links in /proc stand for the open files
// of a process, and /dev/stdout is one of those. Replacing such a link would
// take a path of the system away (as root, /dev/stdout itself), and what it
// stands for cannot be replaced in one step.
std::optional<fs::path> process_file_link_target(const fs::path& path) {
    std::error_code error;
    if (fs::weakly_canonical(fs::absolute(path, error).parent_path(), error).string().starts_with("/proc/"))
        return path;
    fs::path at = path;
    for (int hop = 0; hop < 40; ++hop) {  // the system's own limit on a chain of links
        fs::path target = fs::read_symlink(at, error);
        if (error) return std::nullopt;
        if (target.is_relative()) target = at.parent_path() / target;
        target = target.lexically_normal();
        if (target.string().starts_with("/proc/")) return target;
        at = std::move(target);
    }
    return std::nullopt;
}

// A link at an output path is replaced, never written through, when it leads
// to a regular file or to nothing. Leading anywhere else, it fails as the
// file it leads to would.
[[nodiscard]] Result<void> link_replace_check(const fs::path& path) {
    if (const auto target = process_file_link_target(path))
        return fail("refusing to replace a link to an open file of a process: " + target->string());
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return {};
    if (const FileKind kind = kind_of_mode(status.st_mode); kind != FileKind::regular)
        return fail(not_regular_file_reason(kind));
    return {};
}

[[nodiscard]] Result<void> replace_check(const fs::path& path) {
    struct stat status {};
    // An unreachable path is left to the write, which reports why.
    if (::lstat(path.c_str(), &status) != 0) return {};
    if (S_ISLNK(status.st_mode)) return link_replace_check(path);
    if (const FileKind kind = kind_of_mode(status.st_mode); kind != FileKind::regular)
        return fail(not_regular_file_reason(kind));
    // A file the user made read-only stays protected, as when it was written in place.
    if (::access(path.c_str(), W_OK) != 0) return fail(os_error_text(errno));
    return {};
}

[[nodiscard]] Result<void> write_all(int fd, std::string_view bytes) {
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

// The new file of a replacement, open for writing, and what it replaces.
struct NewFile {
    int fd = -1;
    std::unique_ptr<UnfinishedFile> file;
    bool replaces_regular_file = false;
    struct stat replaced {};
};

[[nodiscard]] Result<NewFile> create_new_file(const fs::path& target) {
    NewFile created;
    created.replaces_regular_file = ::lstat(target.c_str(), &created.replaced) == 0 && S_ISREG(created.replaced.st_mode);
    for (unsigned attempt = 0; attempt < creation_attempts && created.fd < 0; ++attempt) {
        const fs::path candidate = new_file_name(target, attempt);
        // An interrupt between creating the file and registering it would leave it behind.
        const InterruptsHeld held;
        // Mode 0666 less the umask, as for any file the program creates.
        created.fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        const int open_error = errno;
        if (created.fd >= 0) created.file = std::make_unique<UnfinishedFile>(candidate);
        else if (open_error != EEXIST) return fail(os_error_text(open_error));
    }
    if (created.fd < 0) return fail(os_error_text(EEXIST));
    return created;
}

[[nodiscard]] Result<void> close_new_file(int fd) {
    if (::close(fd) != 0) return fail(os_error_text(errno));
    return {};
}

[[nodiscard]] Result<void> move_over(const fs::path& from, const fs::path& target) {
    if (::rename(from.c_str(), target.c_str()) != 0) return fail(os_error_text(errno));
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

struct FileReplacement::State {
    fs::path target;
    NewFile new_file;
    Result<void> written;  // the first failure of a write
};

Result<FileReplacement> FileReplacement::begin(const fs::path& target) {
    if (auto replaceable = check_replaceable(target); !replaceable) return forward_error(std::move(replaceable));
    auto new_file = create_new_file(target);
    if (!new_file) return forward_error(std::move(new_file));
    FileReplacement replacement;
    replacement.state_ = std::make_unique<State>(State{target, std::move(*new_file), {}});
    return replacement;
}

FileReplacement::FileReplacement() = default;
FileReplacement::FileReplacement(FileReplacement&&) noexcept = default;
FileReplacement& FileReplacement::operator=(FileReplacement&&) noexcept = default;

FileReplacement::~FileReplacement() {
    // Uncommitted: the new file is closed, and removed by its UnfinishedFile.
    if (state_ && state_->new_file.fd >= 0) (void)close_new_file(state_->new_file.fd);
}

void FileReplacement::write(std::string_view bytes) {
    if (state_->written && !bytes.empty()) state_->written = write_all(state_->new_file.fd, bytes);
}

Result<void> FileReplacement::commit() {
    NewFile& new_file = state_->new_file;
    if (!state_->written) return forward_error(std::move(state_->written));
#ifndef _WIN32
    if (new_file.replaces_regular_file) keep_attributes(new_file.fd, new_file.replaced);
#endif
    const int fd = std::exchange(new_file.fd, -1);
    if (auto closed = close_new_file(fd); !closed) return forward_error(std::move(closed));
    if (auto moved = move_over(new_file.file->path(), state_->target); !moved) return forward_error(std::move(moved));
    new_file.file->complete();
    return {};
}

Result<void> write_pieces(const fs::path& path, const std::function<void(const PieceSink&)>& produce) {
    auto replacement = FileReplacement::begin(path);
    if (!replacement) return forward_error(std::move(replacement));
    produce([&replacement](std::string_view piece) { replacement->write(piece); });
    return replacement->commit();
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
