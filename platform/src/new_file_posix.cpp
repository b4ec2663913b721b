// The new file of a replacement on POSIX systems: unnamed where the system
// offers it (Linux's O_TMPFILE), else named; the target itself when its
// directory refuses new files.

#ifndef _WIN32

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <utility>

#include "new_file.hpp"
#include "unfinished_files.hpp"
#include "vellumo/internal/file_io.hpp"

namespace vellumo::file_io {

namespace fs = std::filesystem;

struct NewFile::State {
    fs::path target;
    NewFileKind kind = NewFileKind::named;
    int fd = -1;
    std::unique_ptr<UnfinishedFile> name;  // of a named file
    std::string held;                      // the bytes for a target rewritten in place, until the end
    bool replaces_regular_file = false;
    struct stat replaced {};
};

namespace {

fs::path directory_of(const fs::path& target) {
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

std::string process_file_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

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

// The replaced file's owner, when this process may give files away, and its
// permission bits pass to the new file; the owner first, since a change of
// owner may clear the set-user-ID and set-group-ID bits.
void keep_attributes(int fd, const struct stat& replaced) {
    if (::geteuid() == 0) (void)::fchown(fd, replaced.st_uid, replaced.st_gid);
    (void)::fchmod(fd, replaced.st_mode & 07777);
}

// Each returns 0 or the error number of the failed creation.

// An unnamed file can only be given a name through /proc (or with a
// privilege the program may lack), so without /proc it is not used.
int open_unnamed(NewFile::State& state, mode_t mode) {
#ifdef O_TMPFILE
    state.fd = ::open(directory_of(state.target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (state.fd < 0) return errno;
    if (::access(process_file_path(state.fd).c_str(), F_OK) != 0) {
        ::close(std::exchange(state.fd, -1));
        return EOPNOTSUPP;
    }
    state.kind = NewFileKind::unnamed;
    return 0;
#else
    (void)state;
    (void)mode;
    return EOPNOTSUPP;
#endif
}

// What a file system without unnamed files (or an older kernel) answers.
bool unnamed_files_refused(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

int open_named(NewFile::State& state, mode_t mode) {
    for (unsigned attempt = 0; attempt < new_file_name_attempts; ++attempt) {
        const fs::path candidate = new_file_name(state.target, attempt);
        // An interrupt between creating the file and registering it would leave it behind.
        const InterruptsHeld held;
        state.fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        const int open_error = errno;
        if (state.fd >= 0) {
            state.name = std::make_unique<UnfinishedFile>(candidate);
            state.kind = NewFileKind::named;
            return 0;
        }
        if (open_error != EEXIST) return open_error;
    }
    return EEXIST;
}

// A directory the user may not write to refuses the new file, where writing
// the target itself, as create-or-truncate does, works. Only a regular file at
// the target is written so: a link there is replaced, never written through.
bool directory_refused(int error, const NewFile::State& state) {
    return (error == EACCES || error == EPERM) && state.replaces_regular_file;
}

int open_in_place(NewFile::State& state) {
    state.fd = ::open(state.target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (state.fd < 0) return errno;
    struct stat opened {};
    if (::fstat(state.fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(std::exchange(state.fd, -1));
        return EACCES;
    }
    state.kind = NewFileKind::in_place;
    return 0;
}

[[nodiscard]] Result<void> close_new_file(NewFile::State& state) {
    if (::close(std::exchange(state.fd, -1)) != 0) return fail(os_error_text(errno));
    return {};
}

// Gives the unnamed file the name `name`: 0 or the error number.
int link_unnamed(int fd, const fs::path& name) {
    if (::linkat(AT_FDCWD, process_file_path(fd).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    const int error = errno;
    if (error == EEXIST) return error;
    return ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : error;
}

// The unnamed file gets a hidden name and is renamed over the target at once.
// Interrupts are held meanwhile, so only a run killed in these microseconds
// leaves the name behind.
[[nodiscard]] Result<void> put_unnamed_in_place(NewFile::State& state) {
    const InterruptsHeld held;
    fs::path name;
    int error = EEXIST;
    for (unsigned attempt = 0; attempt < new_file_name_attempts && error == EEXIST; ++attempt) {
        name = new_file_name(state.target, attempt);
        error = link_unnamed(state.fd, name);
    }
    if (error != 0) return fail(os_error_text(error));
    if (auto closed = close_new_file(state); !closed) {
        ::unlink(name.c_str());
        return forward_error(std::move(closed));
    }
    if (::rename(name.c_str(), state.target.c_str()) != 0) {
        error = errno;
        ::unlink(name.c_str());
        return fail(os_error_text(error));
    }
    return {};
}

[[nodiscard]] Result<void> put_named_in_place(NewFile::State& state) {
    if (auto closed = close_new_file(state); !closed) return forward_error(std::move(closed));
    if (::rename(state.name->path().c_str(), state.target.c_str()) != 0) return fail(os_error_text(errno));
    state.name->complete();
    return {};
}

[[nodiscard]] Result<void> rewrite_in_place(NewFile::State& state) {
    if (::ftruncate(state.fd, 0) != 0) return fail(os_error_text(errno));
    if (auto written = write_all(state.fd, state.held); !written) return forward_error(std::move(written));
    std::string().swap(state.held);
    return close_new_file(state);
}

}  // namespace

Result<NewFile> NewFile::create(const fs::path& target, NewFileChoice choice) {
    auto state = std::make_unique<State>();
    state->target = target;
    state->replaces_regular_file = ::lstat(target.c_str(), &state->replaced) == 0 && S_ISREG(state->replaced.st_mode);
    // A replaced file's bytes are written where only the owner may read them
    // and get its mode at the end. A new output gets its final mode (0666 less
    // the umask, as for any file the program creates) at once: that shows
    // nothing the finished file will not.
    const mode_t mode = state->replaces_regular_file ? 0600 : 0666;
    int error = choice == NewFileChoice::best ? open_unnamed(*state, mode) : EOPNOTSUPP;
    if (unnamed_files_refused(error)) error = open_named(*state, mode);
    if (directory_refused(error, *state) && open_in_place(*state) == 0) error = 0;
    if (error != 0) return fail(os_error_text(error));
    NewFile file;
    file.state_ = std::move(state);
    return file;
}

NewFile::NewFile() = default;
NewFile::NewFile(NewFile&&) noexcept = default;
NewFile& NewFile::operator=(NewFile&&) noexcept = default;

NewFile::~NewFile() {
    // An unnamed file vanishes when closed; a named one is removed by its UnfinishedFile.
    if (state_ && state_->fd >= 0) ::close(state_->fd);
}

NewFileKind NewFile::kind() const { return state_->kind; }

Result<void> NewFile::write(std::string_view bytes) {
    if (state_->kind == NewFileKind::in_place) {
        state_->held.append(bytes);
        return {};
    }
    return write_all(state_->fd, bytes);
}

Result<void> NewFile::put_in_place() {
    State& state = *state_;
    if (state.kind == NewFileKind::in_place) return rewrite_in_place(state);
    if (state.replaces_regular_file) keep_attributes(state.fd, state.replaced);
    return state.kind == NewFileKind::unnamed ? put_unnamed_in_place(state) : put_named_in_place(state);
}

}  // namespace vellumo::file_io

#endif
