#pragma once

// A fresh directory below the system's temporary directory, for one test, one
// program run or one fuzzing process.
//
// One failure policy for everything here: what cannot be done throws
// SupportError, naming the path and the reason. GoogleTest reports the
// exception as a failure of the test that was running (and ends that test); a
// program without GoogleTest (a fuzzing harness, the scaling runner) ends with
// the message. Removal is the exception: it is best effort and never throws,
// since it runs in destructors.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vellumo::test_support {

// Something the support code was asked to do and could not.
class SupportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TempDir {
public:
    // Creates <temporary directory>/vellumo-<label>-<random>, a directory that
    // did not exist before. Throws SupportError when it cannot.
    explicit TempDir(std::string_view label = "test");
    // Removes the directory and everything below it, giving back owner
    // permissions that a test took away first. Best effort: never throws.
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::filesystem::path operator/(const std::filesystem::path& relative) const {
        return path_ / relative;
    }

    // Writes `bytes` to `relative` below the directory (replacing a file that
    // is there), creating the parent directories, and returns the file's path.
    // Throws SupportError when any of that fails.
    std::filesystem::path write(const std::filesystem::path& relative, std::string_view bytes) const;

    // The same, for inputs that may name impossible paths (a file below a
    // file, say): returns whether the file was written, and never throws.
    bool try_write(const std::filesystem::path& relative, std::string_view bytes) const noexcept;

    // Removes everything below the directory, keeping the directory itself.
    // Throws SupportError when something cannot be removed.
    void clear() const;

private:
    std::filesystem::path path_;
};

// Writes `bytes` to `path` (replacing a file that is there), creating the
// parent directories. Throws SupportError when any of that fails.
void write_file(const std::filesystem::path& path, std::string_view bytes);

// The whole content of a file. Throws SupportError when it cannot be read.
std::string read_file(const std::filesystem::path& path);

}  // namespace vellumo::test_support
