#pragma once

// What kind of file a path names, for the checks that keep reads and writes to
// regular files.

#include <string>

#ifndef _WIN32
#include <sys/types.h>
#endif

namespace vellumo::file_io {

enum class FileKind { regular, directory, fifo, character_device, block_device, socket, other };

#ifndef _WIN32
FileKind kind_of_mode(mode_t mode);
#endif

// Why a file of this kind is not read or replaced: "not a regular file (FIFO)"
// and the like, except that a directory keeps the system's own words where
// the system has them.
std::string not_regular_file_reason(FileKind kind);

}  // namespace vellumo::file_io

#ifdef _WIN32
namespace vellumo::file_io {

// Forgets the last failure of the C runtime and of the system.
void clear_failure();

// Why the last file call failed: the system's error when it set one, else the
// C runtime's.
std::string last_failure();

}  // namespace vellumo::file_io
#endif
