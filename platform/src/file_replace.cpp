// Replacing files: which outputs may be replaced, and the replacement itself,
// whose new file (new_file.hpp) takes the target's place at the end. Also the
// identity of files.

#include <cerrno>
#include <memory>
#include <optional>
#include <utility>

#include "file_kind.hpp"
#include "new_file.hpp"
#include "vellumo/internal/file_io.hpp"
#include "vellumo/internal/messages.hpp"
#include "vellumo/internal/windows_api.hpp"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vellumo::file_io {

namespace fs = std::filesystem;

namespace {

// A failure of a write is the output's, whatever the system's reason.
template <typename T>
[[nodiscard]] Result<T> as_output(Result<T> result) {
    if (!result) result.error().kind = ErrorKind::output_file;
    return result;
}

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

#else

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
        return fail(ErrorKind::output_file, messages::fill(messages::files::process_link, target->string()));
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

#endif

}  // namespace

Result<void> check_replaceable(const fs::path& path) {
    // "dir/" names no file; opening it for writing fails the same way.
#ifdef _WIN32
    if (!path.has_filename())
        return fail(ErrorKind::output_file,
                    os_error_text(std::error_code(ERROR_ACCESS_DENIED, std::system_category())));
#else
    if (!path.has_filename()) return fail(ErrorKind::output_file, os_error_text(EISDIR));
#endif
    return as_output(replace_check(path));
}

struct FileReplacement::State {
    NewFile new_file;
    Result<void> written;  // the first failure of a write
};

Result<FileReplacement> FileReplacement::begin(const fs::path& target) {
    if (auto replaceable = check_replaceable(target); !replaceable) return forward_error(std::move(replaceable));
    auto new_file = as_output(NewFile::create(target));
    if (!new_file) return forward_error(std::move(new_file));
    FileReplacement replacement;
    replacement.state_ = std::make_unique<State>(State{std::move(*new_file), {}});
    return replacement;
}

FileReplacement::FileReplacement() = default;
FileReplacement::FileReplacement(FileReplacement&&) noexcept = default;
FileReplacement& FileReplacement::operator=(FileReplacement&&) noexcept = default;
// Uncommitted, the new file goes with its NewFile and the target stays as it was.
FileReplacement::~FileReplacement() = default;

void FileReplacement::write(std::string_view bytes) {
    if (state_->written && !bytes.empty()) state_->written = state_->new_file.write(bytes);
}

Result<void> FileReplacement::commit() {
    if (!state_->written) return as_output(std::move(state_->written));
    return as_output(state_->new_file.put_in_place());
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

std::optional<FileIdentity> file_identity(const fs::path& path) {
    const HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = GetFileInformationByHandle(handle, &information);
    CloseHandle(handle);
    if (!known) return std::nullopt;
    return FileIdentity{information.dwVolumeSerialNumber,
                        (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

#else

std::optional<FileIdentity> file_identity(const fs::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

#endif

}  // namespace vellumo::file_io
