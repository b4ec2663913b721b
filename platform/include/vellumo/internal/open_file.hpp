#pragma once

// Internal to the project's libraries and programs; not installed.
//
// Regular files open for reading. A file is opened first and then checked
// and read through what was opened, never looked up by name a second time,
// so that a file swapped for another between the check and the read cannot
// slip in. open_beneath opens a file without ever leaving a directory, for
// the sandbox of untrusted projects.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>

#include "vellumo/ast/shared_text.hpp"
#include "vellumo/error.hpp"

namespace vellumo::file_io {

// A regular file open for reading, with the size and the number of names
// (hard links) that the system reported when it was opened.
class OpenFile {
public:
    // Opens the file at `path`, following symbolic links. Fails with the
    // system's reason, or "not a regular file (...)" for a directory, a named
    // pipe, a device or a socket; nothing of those is read.
    [[nodiscard]] static Result<OpenFile> open(const std::filesystem::path& path);

#ifdef _WIN32
    // Takes over an open handle (a HANDLE) and checks it as open() does.
    [[nodiscard]] static Result<OpenFile> adopt(void* handle);
#else
    // Takes over an open descriptor and checks it as open() does.
    [[nodiscard]] static Result<OpenFile> adopt(int descriptor);
#endif

    OpenFile(OpenFile&&) noexcept;
    OpenFile& operator=(OpenFile&&) noexcept;
    ~OpenFile();

    [[nodiscard]] std::uint64_t size() const;
    [[nodiscard]] std::uint64_t link_count() const;

    // The whole file, never more than size() bytes: a file that reported 0
    // bytes but yields some (in /proc or /sys) is "not a regular file", and
    // one that grows while it is read fails.
    [[nodiscard]] Result<std::string> bytes() &&;
    // The same, which must be valid UTF-8.
    [[nodiscard]] Result<std::string> text() &&;
    // The same, in an Arena of their own (see read_shared_text).
    [[nodiscard]] Result<ast::SharedText> shared_text() &&;

private:
    struct State;
    explicit OpenFile(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// A path that leads out of the directory it was to stay in.
struct OutsideBoundary {
    friend bool operator==(const OutsideBoundary&, const OutsideBoundary&) = default;
};

// The file opened below a boundary, or the path leads outside it, or the
// file could not be opened (the reason, as OpenFile::open gives it).
using BeneathOpen = std::variant<OpenFile, OutsideBoundary, Error>;

// Opens `relative` below the directory `boundary` (an absolute path, its
// symbolic links resolved) without ever reaching a file outside it, however
// the path's directories and links are changed meanwhile. An absolute path,
// ".." above the boundary, or a symbolic link that leads out is
// OutsideBoundary; links that stay inside, relative or absolute, are
// followed. On Linux the kernel resolves the path beneath the boundary
// (openat2 with RESOLVE_BENEATH) where it can; otherwise the path is walked
// one name at a time from the boundary, reading each link rather than
// following it. On Windows the file is opened and its final path, after
// links and junctions, must lie below the boundary.
[[nodiscard]] BeneathOpen open_beneath(const std::filesystem::path& boundary, const std::filesystem::path& relative);

#ifndef _WIN32
// The name-by-name walk of open_beneath alone, which is otherwise used only
// where the kernel has no openat2 or refuses it: for the tests.
[[nodiscard]] BeneathOpen open_beneath_by_names(const std::filesystem::path& boundary,
                                                const std::filesystem::path& relative);
#endif

}  // namespace vellumo::file_io
