// Opening a file without leaving a directory: the file is opened first and
// what was opened decides, so that no link swapped in after a check is ever
// followed out.

#include <cerrno>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "file_kind.hpp"
#include "vellumo/internal/file_io.hpp"
#include "vellumo/internal/open_file.hpp"
#include "vellumo/internal/windows_api.hpp"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef __linux__
#include <linux/openat2.h>
#include <sys/syscall.h>
#endif

namespace vellumo::file_io {

namespace fs = std::filesystem;

namespace {

BeneathOpen opened(Result<OpenFile> file) {
    if (!file) return std::move(file).error();
    return std::move(*file);
}

#ifdef _WIN32

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    [[nodiscard]] HANDLE get() const { return handle_; }
    [[nodiscard]] HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

private:
    HANDLE handle_;
};

// Where an open file or directory really is, after links and junctions, as
// "\\?\C:\...", or nothing.
std::optional<std::wstring> final_path(HANDLE handle) {
    std::wstring path(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) return std::nullopt;
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length);  // the size it needs, its terminating NUL included
    }
    return std::nullopt;
}

// Whether `path` lies below `directory`; both final paths, compared as the
// file system compares names (without regard to case).
bool lies_below(std::wstring_view path, std::wstring_view directory) {
    while (!directory.empty() && directory.back() == L'\\') directory.remove_suffix(1);
    if (path.size() <= directory.size() || path[directory.size()] != L'\\') return false;
    return CompareStringOrdinal(path.data(), static_cast<int>(directory.size()), directory.data(),
                                static_cast<int>(directory.size()), TRUE) == CSTR_EQUAL;
}

#else

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    [[nodiscard]] int get() const { return fd_; }
    [[nodiscard]] int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

#ifdef O_PATH
constexpr int directory_flags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#else
constexpr int directory_flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#endif
// As OpenFile::open: a named pipe with no writer cannot hold the program.
constexpr int file_flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// The most links one path may pass through, as the kernel allows.
constexpr int max_links = 40;

std::deque<std::string> names_of(const fs::path& path) {
    std::deque<std::string> names;
    for (const fs::path& name : path.relative_path()) names.push_back(name.native());
    return names;
}

// The names below `boundary` that the absolute link target `target` leads
// through, or nothing when it does not start at the boundary.
std::optional<std::deque<std::string>> names_below(const fs::path& target, const fs::path& boundary) {
    std::deque<std::string> names = names_of(target);
    for (const fs::path& part : boundary.relative_path()) {
        if (names.empty() || names.front() != part.native()) return std::nullopt;
        names.pop_front();
    }
    return names;
}

// The target of the link `name` in `directory`, or nothing with errno set
// (EINVAL: it is not a link, or no longer).
std::optional<std::string> link_target(int directory, const std::string& name) {
    std::string target(256, '\0');
    while (true) {
        const ssize_t length = ::readlinkat(directory, name.c_str(), target.data(), target.size());
        if (length < 0) return std::nullopt;
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

// A walk from the boundary one name at a time, holding each directory open:
// no name is ever looked up from anywhere but a directory already reached,
// and links are read and their targets walked the same way.
class BeneathWalk {
public:
    BeneathWalk(int boundary, const fs::path& boundary_path) : boundary_(boundary), boundary_path_(boundary_path) {}

    BeneathOpen open(const fs::path& relative) {
        names_ = names_of(relative);
        while (!names_.empty()) {
            std::string name = std::move(names_.front());
            names_.pop_front();
            if (name.empty() || name == ".") continue;
            if (name == "..") {
                if (directories_.empty()) return OutsideBoundary{};
                directories_.pop_back();
                continue;
            }
            if (auto done = step(name)) return std::move(*done);
        }
        return Error(ErrorKind::not_a_file, os_error_text(EISDIR));  // the path names a directory
    }

private:
    [[nodiscard]] int current() const { return directories_.empty() ? boundary_ : directories_.back().get(); }

    // Goes one name further; a result when the walk ends there.
    std::optional<BeneathOpen> step(const std::string& name) {
        const bool last = names_.empty();
        const int fd = ::openat(current(), name.c_str(), last ? file_flags | O_NOFOLLOW : directory_flags);
        if (fd >= 0) {
            if (last) return opened(OpenFile::adopt(fd));
            directories_.emplace_back(fd);
            return std::nullopt;
        }
        // A link at the name refuses O_NOFOLLOW with ELOOP (or ENOTDIR, as a
        // directory); anything else is the reason the file cannot be read.
        const int open_error = errno;
        if (open_error != ELOOP && open_error != ENOTDIR)
            return Error(ErrorKind::input_file, os_error_text(open_error));
        const std::optional<std::string> target = link_target(current(), name);
        if (!target) {
            if (errno != EINVAL) return Error(ErrorKind::input_file, os_error_text(errno));
            if (open_error == ENOTDIR) return Error(ErrorKind::input_file, os_error_text(ENOTDIR));
        }
        if (++links_ > max_links) return Error(ErrorKind::input_file, os_error_text(ELOOP));
        if (!target) {
            names_.push_front(name);  // it was a link a moment ago: look again
            return std::nullopt;
        }
        return follow(fs::path(*target));
    }

    // Puts the names of a link's target in front of the rest of the path.
    std::optional<BeneathOpen> follow(const fs::path& target) {
        std::deque<std::string> names;
        if (target.is_absolute()) {
            auto below = names_below(target, boundary_path_);
            if (!below) return OutsideBoundary{};
            directories_.clear();
            names = std::move(*below);
        } else {
            names = names_of(target);
        }
        names_.insert(names_.begin(), names.begin(), names.end());
        return std::nullopt;
    }

    int boundary_;
    const fs::path& boundary_path_;
    std::deque<std::string> names_;
    std::vector<Descriptor> directories_;  // below the boundary, innermost last
    int links_ = 0;
};

#ifdef __linux__

// The kernel resolves the path and refuses to leave the directory (EXDEV) or
// to pass /proc's magic links; -errno on failure.
int open_beneath_by_kernel(int directory, const fs::path& relative) {
    open_how how{};
    how.flags = static_cast<std::uint64_t>(file_flags);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    // EAGAIN: a rename elsewhere raced with a "..", which the kernel does not
    // then trust; a few tries are plenty.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const long fd = ::syscall(SYS_openat2, directory, relative.c_str(), &how, sizeof how);
        if (fd >= 0) return static_cast<int>(fd);
        if (errno != EAGAIN && errno != EINTR) return -errno;
    }
    return -EAGAIN;
}

// Errors of openat2 itself rather than of the path: an older kernel, a
// system call filter, flags it does not know.
bool kernel_cannot(int error) { return error == ENOSYS || error == EPERM || error == EINVAL || error == E2BIG; }

#endif

#endif

}  // namespace

#ifdef _WIN32

BeneathOpen open_beneath(const fs::path& boundary, const fs::path& relative) {
    if (relative.empty() || relative.has_root_name() || relative.has_root_directory()) return OutsideBoundary{};
    clear_failure();
    const Handle directory(CreateFileW(boundary.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (directory.get() == INVALID_HANDLE_VALUE) return Error(ErrorKind::input_file, last_failure());
    const fs::path path = boundary / relative;
    clear_failure();
    Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) return Error(ErrorKind::input_file, last_failure());
    clear_failure();
    const std::optional<std::wstring> directory_path = final_path(directory.get());
    const std::optional<std::wstring> file_path = final_path(file.get());
    if (!directory_path || !file_path) return Error(ErrorKind::input_file, last_failure());
    if (!lies_below(*file_path, *directory_path)) return OutsideBoundary{};
    return opened(OpenFile::adopt(file.release()));
}

#else

BeneathOpen open_beneath_by_names(const fs::path& boundary, const fs::path& relative) {
    if (relative.empty() || relative.is_absolute()) return OutsideBoundary{};
    const Descriptor directory(::open(boundary.c_str(), directory_flags));
    if (directory.get() < 0) return Error(ErrorKind::input_file, os_error_text(errno));
    return BeneathWalk(directory.get(), boundary).open(relative);
}

BeneathOpen open_beneath(const fs::path& boundary, const fs::path& relative) {
    if (relative.empty() || relative.is_absolute()) return OutsideBoundary{};
    const Descriptor directory(::open(boundary.c_str(), directory_flags));
    if (directory.get() < 0) return Error(ErrorKind::input_file, os_error_text(errno));
#ifdef __linux__
    const int fd = open_beneath_by_kernel(directory.get(), relative);
    if (fd >= 0) return opened(OpenFile::adopt(fd));
    // EXDEV: the path climbs out or passes an absolute link, which the walk
    // follows when it leads back below the boundary.
    if (-fd != EXDEV && !kernel_cannot(-fd)) return Error(ErrorKind::input_file, os_error_text(-fd));
#endif
    return BeneathWalk(directory.get(), boundary).open(relative);
}

#endif

}  // namespace vellumo::file_io
