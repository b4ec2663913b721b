#pragma once

// What error reports quote from the platform: the operating system's reasons
// and the display form of paths. These are the only expectations of the
// end-to-end tests that differ between platforms.

#include <filesystem>
#include <string>
#include <system_error>

#include "vellumo/internal/file_io.hpp"

namespace vellumo::cli::testing::os_text {

#ifdef _WIN32
// Reading and writing files reports the system's error number in the system's
// own words, which depend on the Windows version and language.
inline std::string system_error(int error_number) {
    return file_io::os_error_text(std::error_code(error_number, std::system_category()));
}
// Opening a file that does not exist (ERROR_FILE_NOT_FOUND).
inline const std::string missing_file = system_error(2);
// Creating a file in a directory that does not exist (ERROR_PATH_NOT_FOUND).
inline const std::string missing_directory = system_error(3);
// Opening a directory as a file (ERROR_ACCESS_DENIED).
inline const std::string directory_as_file = system_error(5);
#else
inline const std::string missing_file = "No such file or directory (os error 2)";
inline const std::string missing_directory = "No such file or directory (os error 2)";
inline const std::string directory_as_file = "Is a directory (os error 21)";
#endif

// std::filesystem reports C library error numbers on every platform.
// Canonicalising a path that does not exist.
inline const std::string missing_path = "No such file or directory (os error 2)";
// Creating a directory where a file stands.
inline const std::string file_in_the_way = "Not a directory (os error 20)";

// A path as messages show it: "/"-joined on POSIX systems, "\"-joined where
// the program joins components on Windows, UTF-8 everywhere.
inline std::string shown(const std::filesystem::path& path) { return file_io::path_to_utf8(path); }

}  // namespace vellumo::cli::testing::os_text
