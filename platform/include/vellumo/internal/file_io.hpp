#pragma once

// Internal to the project's libraries and programs; not installed.
//
// Whole-file reads and writes, byte for byte (no text-mode translation).
// Failures carry the operating system's reason as the message; callers wrap it
// with their own context ("failed to read input file: ...").
//
// Reads accept regular files only: a named pipe, a device or a directory is
// refused before a byte is read, so that no read blocks or runs without end.
// Writes never change a file in place: the bytes go to a new file beside the
// target, which then replaces the target in one step, so that a reader, a
// concurrent writer, a killed process or a full disk sees the old file or the
// new one, never a mix. The one exception is a writable target in a directory
// that refuses new files (see write_pieces).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "vellumo/ast/shared_text.hpp"
#include "vellumo/error.hpp"

namespace vellumo::file_io {

// The bytes of a regular file.
[[nodiscard]] Result<std::string> read_bytes(const std::filesystem::path& path);

// The bytes of a regular file, which must be valid UTF-8.
[[nodiscard]] Result<std::string> read_text(const std::filesystem::path& path);

// The same, in an Arena of their own, for a document source that the tree's
// texts are taken from.
[[nodiscard]] Result<ast::SharedText> read_shared_text(const std::filesystem::path& path);

// Replaces the file at `path` with `bytes` (see write_pieces).
[[nodiscard]] Result<void> write_bytes(const std::filesystem::path& path, std::string_view bytes);

// Receives the pieces of a file written in pieces, in order.
using PieceSink = std::function<void(std::string_view)>;

// Writes, in order, the pieces that `produce` hands to the sink it is given
// into a new file in the target's directory, then renames that file over the
// target, so that a large output need not be held whole and the target is
// replaced in one step. Where the system offers it the new file has no name
// until it is finished, so a killed process leaves nothing behind. A symbolic
// link at the target is replaced, never written through; a replaced file's
// permission bits are kept (its owner too when run as root), and its bytes are
// readable by no more users than the file itself while they are written. On
// failure the new file is removed and the target is left as it was; after a
// failed write the remaining pieces are dropped. When the target's directory
// refuses new files but the target is a regular file this process may write,
// the pieces are held and the target rewritten at the end instead, as
// create-or-truncate would: that write is not in one step.
[[nodiscard]] Result<void> write_pieces(const std::filesystem::path& path,
                                        const std::function<void(const PieceSink&)>& produce);

// A file being replaced: the bytes go to a new file in the target's directory,
// and commit() renames it over the target. A replacement that is destroyed
// without a successful commit removes its new file and leaves the target as it
// was, so a caller that finds its output wrong halfway simply drops it.
class FileReplacement {
public:
    // Fails when the target may not be replaced (check_replaceable) or the new
    // file cannot be created.
    [[nodiscard]] static Result<FileReplacement> begin(const std::filesystem::path& target);

    FileReplacement(FileReplacement&&) noexcept;
    FileReplacement& operator=(FileReplacement&&) noexcept;
    ~FileReplacement();

    // Appends bytes to the new file. After a failed write the remaining
    // bytes are dropped and commit() reports the failure.
    void write(std::string_view bytes);

    // Puts the new file in place of the target.
    [[nodiscard]] Result<void> commit();

private:
    FileReplacement();
    struct State;
    std::unique_ptr<State> state_;
};

// Whether `path` may be replaced by write_pieces: it is absent, a regular file
// that this process may write, or a symbolic link to a regular file or to
// nothing. A directory, a named pipe or a device fails with the reason, as
// does a link to one, or a link into /proc (/dev/stdout and the like).
[[nodiscard]] Result<void> check_replaceable(const std::filesystem::path& path);

// Removes the named new files of unfinished writes when the process is
// interrupted (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM;
// Ctrl-C or Ctrl-Break on Windows) and then lets the signal end it as usual.
// Called once by the program at start.
void remove_unfinished_writes_on_interrupt();

// The identity of the file that `path` leads to after symbolic links: two
// paths with equal identities name the same file, hard links included.
struct FileIdentity {
    std::uint64_t device = 0;  // volume serial number on Windows
    std::uint64_t file = 0;    // inode, or file index on Windows
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the existing file, or nothing when the path leads nowhere.
[[nodiscard]] std::optional<FileIdentity> file_identity(const std::filesystem::path& path);

// The operating system's description of an error number, e.g.
// "No such file or directory (os error 2)".
std::string os_error_text(int error_number);

// The operating system's description of an error code, in the same form. On
// Windows a system error (a Win32 error number, as the file functions above
// report) is described in the system's own words; other errors as above.
std::string os_error_text(const std::error_code& code);

// Texts in the program (command-line values, settings, the tree) are UTF-8 on
// every platform. These turn such a text into a path and back: the bytes
// unchanged on POSIX systems; on Windows, UTF-16 file names (ill-formed
// sequences become U+FFFD).
std::filesystem::path path_from_utf8(std::string_view utf8);
std::string path_to_utf8(const std::filesystem::path& path);

}  // namespace vellumo::file_io
