/*
 * Decides how a file's kind is reported when it is refused for not being a regular file. On POSIX,
 * kind_of_mode maps a stat mode to a FileKind by testing the S_IS macros in turn, and anything
 * unmatched becomes other. not_regular_file_reason gives a directory the system's own EISDIR text
 * through os_error_text. Every other kind gets a fixed text from messages::files.
 */
#include "file_kind.hpp"

#include <cerrno>
#include <string_view>

#include "vellumo/internal/file_io.hpp"
#include "vellumo/internal/messages.hpp"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vellumo::file_io {

#ifndef _WIN32
FileKind kind_of_mode(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::regular;
    if (S_ISDIR(mode)) return FileKind::directory;
    if (S_ISFIFO(mode)) return FileKind::fifo;
    if (S_ISCHR(mode)) return FileKind::character_device;
    if (S_ISBLK(mode)) return FileKind::block_device;
    if (S_ISSOCK(mode)) return FileKind::socket;
    return FileKind::other;
}
#endif

namespace {

std::string_view not_regular_file_text(FileKind kind) {
    switch (kind) {
        case FileKind::directory: return messages::files::directory;
        case FileKind::fifo: return messages::files::fifo;
        case FileKind::character_device: return messages::files::character_device;
        case FileKind::block_device: return messages::files::block_device;
        case FileKind::socket: return messages::files::socket;
        // Regular and other have no wording of their own, so both fall through to the general "not
        // regular" text.
        case FileKind::regular:
        case FileKind::other: break;
    }
    return messages::files::not_regular;
}

}  // namespace

std::string not_regular_file_reason(FileKind kind) {
    // A directory keeps the system's own words, as a failed read of one gives.
#ifndef _WIN32
    if (kind == FileKind::directory) return os_error_text(EISDIR);
#endif
    return std::string(not_regular_file_text(kind));
}

}  // namespace vellumo::file_io
