#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "vellumo/error.hpp"
#include "vellumo/internal/file_io.hpp"

namespace vellumo::cli {

// A path in the platform's display form, as messages show it, in UTF-8.
inline std::string display(const std::filesystem::path& path) { return file_io::path_to_utf8(path); }

// A failed file-system call as an error whose message is the operating system's reason.
inline Error os_error(const std::error_code& code) { return Error(file_io::os_error_text(code)); }

}  // namespace vellumo::cli
