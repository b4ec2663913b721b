#pragma once

// Whole-file reads and writes, byte for byte (no text-mode translation).
// Failures carry the operating system's reason as the message; callers wrap it
// with their own context ("failed to read input file: ...").

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "vellumo/error.hpp"

namespace vellumo::file_io {

// The file's bytes. The text is given `room` bytes of capacity per byte of the
// file, so that a caller can later fill it with larger outputs in the memory
// the file's bytes already occupy.
Result<std::string> read_bytes(const std::filesystem::path& path, std::size_t room = 1);

// The file's bytes, which must be valid UTF-8.
Result<std::string> read_text(const std::filesystem::path& path, std::size_t room = 1);

// Creates or truncates the file and writes `bytes` to it.
Result<void> write_bytes(const std::filesystem::path& path, std::string_view bytes);

// Receives the pieces of a file written in pieces, in order.
using PieceSink = std::function<void(std::string_view)>;

// Creates or truncates the file and writes to it, in order, the pieces that
// `produce` hands to the sink it is given, so that a large output need not be
// held whole. Fails as write_bytes does; after a failed write the remaining
// pieces are dropped.
Result<void> write_pieces(const std::filesystem::path& path, const std::function<void(const PieceSink&)>& produce);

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

#ifdef _WIN32
// UTF-16 text as UTF-8 and back; unpaired surrogates and ill-formed sequences
// become U+FFFD.
std::string utf8_from_wide(std::wstring_view wide);
std::wstring wide_from_utf8(std::string_view utf8);
#endif

}  // namespace vellumo::file_io
