#include "vellumo/file_io.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "vellumo/text.hpp"

namespace vellumo::file_io {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

std::string os_error_text(int error_number) {
    return std::string(std::strerror(error_number)) + " (os error " + std::to_string(error_number) + ")";
}

Result<std::string> read_bytes(const std::filesystem::path& path) {
    errno = 0;
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) return fail(os_error_text(errno));

    std::string bytes;
    std::error_code size_error;
    const auto size = std::filesystem::file_size(path, size_error);
    if (!size_error) bytes.reserve(static_cast<std::size_t>(size));

    char buffer[1 << 16];
    while (true) {
        errno = 0;
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.append(buffer, n);
        if (n < sizeof buffer) {
            if (std::ferror(file.get())) return fail(os_error_text(errno ? errno : EIO));
            break;
        }
    }
    return bytes;
}

Result<std::string> read_text(const std::filesystem::path& path) {
    auto bytes = read_bytes(path);
    if (!bytes) return bytes;
    if (!text::is_valid_utf8(*bytes)) return fail("stream did not contain valid UTF-8");
    return bytes;
}

Result<void> write_bytes(const std::filesystem::path& path, std::string_view bytes) {
    errno = 0;
    FileHandle file(std::fopen(path.c_str(), "wb"));
    if (!file) return fail(os_error_text(errno));
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        return fail(os_error_text(errno ? errno : EIO));
    std::FILE* raw = file.release();
    if (std::fclose(raw) != 0) return fail(os_error_text(errno ? errno : EIO));
    return {};
}

}  // namespace vellumo::file_io
