#pragma once

// The file that receives a replacement's bytes, and how it takes the target's
// place. One implementation per platform: new_file_posix.cpp and
// new_file_windows.cpp.

#include <filesystem>
#include <memory>
#include <string_view>

#include "vellumo/error.hpp"

namespace vellumo::file_io {

// How a replacement's bytes reach its target.
enum class NewFileKind {
    // A file in the target's directory without a name: a run that is killed
    // leaves nothing. At the end it gets a hidden name and is at once renamed
    // over the target.
    unnamed,
    // A hidden file beside the target, renamed over it at the end; removed
    // when the write is dropped or the run is interrupted, but left behind by
    // a run that is killed. Used where the system has no unnamed files.
    named,
    // The target itself, rewritten at the end, not in one step: its directory
    // refuses new files, but the target may be written.
    in_place,
};

// Which kinds NewFile::create may choose: the best the system offers, or
// (for tests of the fallback) a named file even where an unnamed one works.
enum class NewFileChoice { best, named };

class NewFile {
public:
    // The new file for `target`, which check_replaceable has accepted. A
    // replaced file's content is never readable by more users than the file
    // itself, not even while it is written.
    [[nodiscard]] static Result<NewFile> create(const std::filesystem::path& target,
                                                NewFileChoice choice = NewFileChoice::best);

    NewFile(NewFile&&) noexcept;
    NewFile& operator=(NewFile&&) noexcept;
    // A new file dropped before put_in_place leaves the target as it was and
    // nothing beside it.
    ~NewFile();

    NewFileKind kind() const;

    [[nodiscard]] Result<void> write(std::string_view bytes);

    // Puts the bytes written in place of the target, with the replaced file's
    // permission bits (and its owner, when the process may give files away).
    [[nodiscard]] Result<void> put_in_place();

    struct State;  // each platform's own

private:
    NewFile();
    std::unique_ptr<State> state_;
};

}  // namespace vellumo::file_io
