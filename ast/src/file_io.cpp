// Reading whole files, error texts and UTF-8 paths. Replacing files is in
// file_replace.cpp.

#include "vellumo/internal/file_io.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "file_kind.hpp"
#include "vellumo/ast/arena.hpp"
#include "vellumo/internal/text.hpp"
#include "vellumo/internal/windows_api.hpp"
#include "vellumo/internal/windows_text.hpp"

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vellumo::file_io {

namespace {

constexpr const char* not_utf8 = "stream did not contain valid UTF-8";

#ifdef _WIN32

struct FileCloser {
    // Closes the stream when a FileHandle goes out of scope; unique_ptr never calls the deleter
    // for a null pointer, so a failed _wfopen closes nothing.
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// The system's message for a Win32 error number, without its line break.
std::string system_message(DWORD error_number) {
    wchar_t* buffer = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its pointer
    // through the buffer argument, which is why the address of `buffer` is passed cast to
    // wchar_t*.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error_number, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length == 0 || buffer == nullptr) return "Unknown error";
    std::wstring_view message(buffer, length);
    // System messages end in a line break, and sometimes a space before it; only the trailing ones
    // are trimmed, so the result can follow on one line.
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' '))
        message.remove_suffix(1);
    std::string utf8 = utf8_from_wide(message);
    // Freed only after the conversion, because `message` points into this buffer.
    LocalFree(buffer);
    return utf8;
}

// Windows file names are UTF-16; the narrow fopen would read the path in the
// ANSI code page. Only disk files are read: a pipe or a console device would
// block or never end.
template <typename Bytes>
[[nodiscard]] Result<void> read_regular_file(const std::filesystem::path& path, Bytes& bytes) {
    // Resets errno and the Win32 error so that a failed _wfopen reports only its own cause through
    // last_failure.
    clear_failure();
    FileHandle file(_wfopen(path.c_str(), L"rb"));
    if (!file) return fail(last_failure());
    // The C runtime descriptor is mapped to its system handle so that the system can tell a disk
    // file from a pipe or a console device.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file.get())));
    if (const DWORD type = GetFileType(handle); type != FILE_TYPE_DISK)
        return fail(not_regular_file_reason(type == FILE_TYPE_PIPE   ? FileKind::fifo
                                            : type == FILE_TYPE_CHAR ? FileKind::character_device
                                                                     : FileKind::other));

    LARGE_INTEGER size;
    // The size only presizes the buffer: if it is unknown or zero, the loop still reads until a
    // short read.
    if (GetFileSizeEx(handle, &size) && size.QuadPart > 0) bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    char buffer[1 << 16];
    while (true) {
        clear_failure();
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        // The failure is read before anything else can change the error number.
        if (n < sizeof buffer && std::ferror(file.get())) return fail(last_failure());
        bytes.append(buffer, n);
        // A read shorter than the buffer ends the loop; ferror has already told an error from the
        // end of the file. For example, a 100000-byte file reads 65536 bytes, then 34464, and
        // stops.
        if (n < sizeof buffer) break;
    }
    return {};
}

#else

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        // A negative descriptor marks a failed open, so there is nothing to close.
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Opened without blocking, so that a named pipe with no writer cannot hold the
// program; its kind is then checked before anything is read.
template <typename Bytes>
[[nodiscard]] Result<void> read_regular_file(const std::filesystem::path& path, Bytes& bytes) {
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) return fail(os_error_text(errno));
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) return fail(os_error_text(errno));
    if (const FileKind kind = kind_of_mode(status.st_mode); kind != FileKind::regular)
        return fail(not_regular_file_reason(kind));

    // Files that report a size of zero still read to their end, because only a read returning 0
    // stops the loop.
    if (status.st_size > 0) bytes.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[1 << 16];
    while (true) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0) {
            // A read interrupted by a signal before it transferred anything is simply retried.
            if (errno == EINTR) continue;
            return fail(os_error_text(errno));
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return {};
}

#endif

// A file's bytes in an arena of their own, whose large blocks a large file
// fills in a few large pages.
class ArenaBytes {
public:
    void reserve(std::size_t capacity) {
        // Reserving never shrinks; growing moves the bytes read so far into the new block.
        if (capacity > capacity_) move_to_room_for(capacity);
    }
    void append(const char* bytes, std::size_t count) {
        if (count == 0) return;
        // A file that grows while it is read: what is read so far moves on.
        if (count > capacity_ - size_) move_to_room_for(std::max(capacity_ * 2, size_ + count));
        std::memcpy(data_ + size_, bytes, count);
        size_ += count;
    }
    [[nodiscard]] std::string_view view() const { return {data_, size_}; }
    // Callable only on an rvalue: the arena moves into the SharedText, which keeps the bytes of
    // view() alive, and this object is not used again.
    [[nodiscard]] ast::SharedText text() && { return ast::SharedText(std::move(arena_), view()); }

private:
    void move_to_room_for(std::size_t capacity) {
        char* const data = static_cast<char*>(arena_->allocate(capacity, 1));
        if (size_ > 0) std::memcpy(data, data_, size_);
        data_ = data;
        capacity_ = capacity;
    }

    std::shared_ptr<ast::Arena> arena_ = std::make_shared<ast::Arena>();
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace

#ifdef _WIN32

void clear_failure() {
    // Both error sources are cleared because last_failure prefers the Win32 error and falls back
    // to errno.
    errno = 0;
    SetLastError(0);
}

std::string last_failure() {
    const DWORD system_error = GetLastError();
    if (system_error != 0) return os_error_text(std::error_code(static_cast<int>(system_error), std::system_category()));
    // When neither source holds a number, as after a stream error that set none, the text falls
    // back to EIO.
    return os_error_text(errno ? errno : EIO);
}

#endif

std::string os_error_text(int error_number) {
    // Produces the C library's text followed by the number, as in "<message> (os error <n>)".
    return std::string(std::strerror(error_number)) + " (os error " + std::to_string(error_number) + ")";
}

std::string os_error_text(const std::error_code& code) {
#ifdef _WIN32
    // Win32 error codes get the system's own message; codes of any other category go through
    // strerror by value.
    if (code.category() == std::system_category())
        return system_message(static_cast<DWORD>(code.value())) + " (os error " + std::to_string(code.value()) + ")";
#endif
    return os_error_text(code.value());
}

#ifdef _WIN32

std::string utf8_from_wide(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int wide_length = static_cast<int>(wide.size());
    // The first call, with no output buffer, returns the byte count needed; the second call fills
    // a string of exactly that size.
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_length, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::wstring wide_from_utf8(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int utf8_length = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), utf8_length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), utf8_length, wide.data(), length);
    return wide;
}

std::filesystem::path path_from_utf8(std::string_view utf8) { return std::filesystem::path(wide_from_utf8(utf8)); }

std::string path_to_utf8(const std::filesystem::path& path) { return utf8_from_wide(path.native()); }

#else

// On POSIX a path holds bytes, so UTF-8 passes through unchanged in both directions.
std::filesystem::path path_from_utf8(std::string_view utf8) { return std::filesystem::path(std::string(utf8)); }

std::string path_to_utf8(const std::filesystem::path& path) { return path.native(); }

#endif

Result<std::string> read_bytes(const std::filesystem::path& path) {
    std::string bytes;
    if (auto read = read_regular_file(path, bytes); !read) return forward_error(std::move(read));
    return bytes;
}

Result<std::string> read_text(const std::filesystem::path& path) {
    auto bytes = read_bytes(path);
    if (!bytes) return forward_error(std::move(bytes));
    // Validation runs only after the whole file has been read, so invalid text still costs a full
    // read.
    if (!text::is_valid_utf8(*bytes)) return fail(not_utf8);
    return bytes;
}

Result<ast::SharedText> read_shared_text(const std::filesystem::path& path) {
    ArenaBytes bytes;
    // The bytes are read straight into their own arena, so the SharedText owns them with no
    // further copy.
    if (auto read = read_regular_file(path, bytes); !read) return forward_error(std::move(read));
    if (!text::is_valid_utf8(bytes.view())) return fail(not_utf8);
    return std::move(bytes).text();
}

}  // namespace vellumo::file_io
