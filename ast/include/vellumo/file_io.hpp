#pragma once

// Whole-file reads and writes, byte for byte (no text-mode translation).
// Failures carry the operating system's reason as the message; callers wrap it
// with their own context ("failed to read input file: ...").

#include <filesystem>
#include <string>
#include <string_view>

#include "vellumo/error.hpp"

namespace vellumo::file_io {

// The file's bytes.
Result<std::string> read_bytes(const std::filesystem::path& path);

// The file's bytes, which must be valid UTF-8.
Result<std::string> read_text(const std::filesystem::path& path);

// Creates or truncates the file and writes `bytes` to it.
Result<void> write_bytes(const std::filesystem::path& path, std::string_view bytes);

// The operating system's description of an error number, e.g.
// "No such file or directory (os error 2)".
std::string os_error_text(int error_number);

}  // namespace vellumo::file_io
