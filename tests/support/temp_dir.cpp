#include "vellumo/test_support/temp_dir.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <system_error>
#include <vector>

namespace vellumo::test_support {

namespace fs = std::filesystem;

namespace {

std::string quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

[[noreturn]] void fail(const std::string& what, const fs::path& path, const std::string& reason) {
    throw SupportError(what + " " + quoted(path) + ": " + reason);
}

std::string random_suffix(std::random_device& random) {
    std::ostringstream suffix;
    suffix << std::hex << random() << random();
    return suffix.str();
}

// Gives the owner back every permission on `root` and on every file and
// directory below it (not through symbolic links), so that a test which took
// some away (an unwritable directory; on Windows, a read-only file) does not
// leave its directory behind.
void give_back_owner_permissions(const fs::path& root) {
    std::error_code ignored;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
    std::error_code error;
    fs::recursive_directory_iterator entry(root, fs::directory_options::skip_permission_denied, error);
    for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        if (!fs::is_symlink(entry->symlink_status(ignored)))
            fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
}

}  // namespace

TempDir::TempDir(std::string_view label) {
    fs::path parent;
    try {
        parent = fs::temp_directory_path();
    } catch (const fs::filesystem_error& error) {
        throw SupportError(std::string("cannot find the temporary directory: ") + error.what());
    }
    std::random_device random;
    std::error_code error;
    // A name that is taken already is some other test's directory: try another.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = parent / ("vellumo-" + std::string(label) + "-" + random_suffix(random));
        if (fs::create_directory(candidate, error)) {
            path_ = candidate;
            return;
        }
        if (error) fail("cannot create the temporary directory", candidate, error.message());
    }
    fail("cannot find an unused name for a temporary directory in", parent, "100 names were taken");
}

TempDir::~TempDir() {
    try {
        std::error_code error;
        fs::remove_all(path_, error);
        if (!error) return;
        give_back_owner_permissions(path_);
        fs::remove_all(path_, error);
    } catch (...) {
        // Best effort: a directory left behind fails nothing.
    }
}

fs::path TempDir::write(const fs::path& relative, std::string_view bytes) const {
    const fs::path file = path_ / relative;
    write_file(file, bytes);
    return file;
}

bool TempDir::try_write(const fs::path& relative, std::string_view bytes) const noexcept {
    try {
        write(relative, bytes);
        return true;
    } catch (...) {
        return false;
    }
}

void TempDir::clear() const {
    std::vector<fs::path> entries;
    std::error_code error;
    for (fs::directory_iterator entry(path_, error); !error && entry != fs::directory_iterator();
         entry.increment(error))
        entries.push_back(entry->path());
    if (error) fail("cannot list", path_, error.message());
    for (const fs::path& entry : entries) {
        fs::remove_all(entry, error);
        if (error) fail("cannot remove", entry, error.message());
    }
}

void write_file(const fs::path& path, std::string_view bytes) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (error) fail("cannot create the directories of", path, error.message());
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) fail("cannot open for writing", path, errno != 0 ? std::strerror(errno) : "unknown error");
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) fail("cannot write", path, errno != 0 ? std::strerror(errno) : "unknown error");
}

std::string read_file(const fs::path& path) {
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read", path, errno != 0 ? std::strerror(errno) : "unknown error");
    std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) fail("cannot read", path, "read error");
    return content;
}

}  // namespace vellumo::test_support
