// Regular files open for reading, and the bounded read of a whole file.

#include "vellumo/internal/open_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "file_kind.hpp"
#include "vellumo/ast/arena.hpp"
#include "vellumo/internal/bounded_read.hpp"
#include "vellumo/internal/file_io.hpp"
#include "vellumo/internal/messages.hpp"
#include "vellumo/internal/text.hpp"
#include "vellumo/internal/windows_api.hpp"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vellumo::file_io {

namespace fs = std::filesystem;

namespace {

// A file's bytes in an arena of their own, whose large blocks a large file
// fills in a few large pages.
class ArenaBytes {
public:
    void reserve(std::size_t capacity) {
        if (capacity > capacity_) move_to_room_for(capacity);
    }
    void append(const char* bytes, std::size_t count) {
        if (count == 0) return;
        // A file that yields less than its size at first and more later:
        // what is read so far moves on.
        if (count > capacity_ - size_) move_to_room_for(std::max(capacity_ * 2, size_ + count));
        std::memcpy(data_ + size_, bytes, count);
        size_ += count;
    }
    // Reading in place: the file's bytes go straight to the arena.
    char* room(std::size_t count) {
        if (count > capacity_ - size_) move_to_room_for(std::max(capacity_ * 2, size_ + count));
        return data_ + size_;
    }
    void commit(std::size_t count) { size_ += count; }
    [[nodiscard]] std::string_view view() const { return {data_, size_}; }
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

struct OpenFile::State {
#ifdef _WIN32
    HANDLE handle = INVALID_HANDLE_VALUE;
    ~State() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
#else
    int descriptor = -1;
    ~State() {
        if (descriptor >= 0) ::close(descriptor);
    }
#endif
    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    std::uint64_t size = 0;
    std::uint64_t links = 1;

    // Reads up to `count` bytes into `buffer`; 0 at the end of the file.
    [[nodiscard]] Result<std::size_t> read_some(char* buffer, std::size_t count) const;

    template <typename Bytes>
    [[nodiscard]] Result<void> read_all(Bytes& bytes) const {
        if (size > 0) bytes.reserve(static_cast<std::size_t>(size));
        return read_reported_size(
            size, [this](char* buffer, std::size_t count) { return read_some(buffer, count); }, bytes);
    }
};

#ifdef _WIN32

// Windows file names are UTF-16; the path is handed to the system as such.
Result<OpenFile> OpenFile::open(const fs::path& path) {
    clear_failure();
    const HANDLE handle =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return fail(ErrorKind::input_file, last_failure());
    return adopt(handle);
}

// Only disk files are read: a pipe or a console device would block or never end.
Result<OpenFile> OpenFile::adopt(void* handle) {
    auto state = std::make_unique<State>();
    state->handle = static_cast<HANDLE>(handle);
    if (const DWORD type = GetFileType(state->handle); type != FILE_TYPE_DISK)
        return fail(ErrorKind::not_a_file, not_regular_file_reason(type == FILE_TYPE_PIPE   ? FileKind::fifo
                                                                   : type == FILE_TYPE_CHAR ? FileKind::character_device
                                                                                            : FileKind::other));
    clear_failure();
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(state->handle, &information)) return fail(ErrorKind::input_file, last_failure());
    if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return fail(ErrorKind::not_a_file, not_regular_file_reason(FileKind::directory));
    state->size = (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
    state->links = information.nNumberOfLinks;
    return OpenFile(std::move(state));
}

Result<std::size_t> OpenFile::State::read_some(char* buffer, std::size_t count) const {
    clear_failure();
    DWORD read = 0;
    // The failure is read before anything else can change the error number.
    if (!ReadFile(handle, buffer, static_cast<DWORD>(count), &read, nullptr))
        return fail(ErrorKind::input_file, last_failure());
    return static_cast<std::size_t>(read);
}

#else

// Opened without blocking, so that a named pipe with no writer cannot hold the
// program; its kind is then checked before anything is read.
Result<OpenFile> OpenFile::open(const fs::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return fail(ErrorKind::input_file, os_error_text(errno));
    return adopt(descriptor);
}

Result<OpenFile> OpenFile::adopt(int descriptor) {
    auto state = std::make_unique<State>();
    state->descriptor = descriptor;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) return fail(ErrorKind::input_file, os_error_text(errno));
    if (const FileKind kind = kind_of_mode(status.st_mode); kind != FileKind::regular)
        return fail(ErrorKind::not_a_file, not_regular_file_reason(kind));
    state->size = static_cast<std::uint64_t>(std::max<off_t>(status.st_size, 0));
    state->links = static_cast<std::uint64_t>(status.st_nlink);
    return OpenFile(std::move(state));
}

Result<std::size_t> OpenFile::State::read_some(char* buffer, std::size_t count) const {
    while (true) {
        const ssize_t n = ::read(descriptor, buffer, count);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) return fail(ErrorKind::input_file, os_error_text(errno));
    }
}

#endif

OpenFile::OpenFile(std::unique_ptr<State> state) : state_(std::move(state)) {}
OpenFile::OpenFile(OpenFile&&) noexcept = default;
OpenFile& OpenFile::operator=(OpenFile&&) noexcept = default;
OpenFile::~OpenFile() = default;

std::uint64_t OpenFile::size() const { return state_->size; }

std::uint64_t OpenFile::link_count() const { return state_->links; }

Result<std::string> OpenFile::bytes() && {
    std::string bytes;
    if (auto read = state_->read_all(bytes); !read) return forward_error(std::move(read));
    return bytes;
}

Result<std::string> OpenFile::text() && {
    auto bytes = std::move(*this).bytes();
    if (!bytes) return forward_error(std::move(bytes));
    if (!text::is_valid_utf8(*bytes)) return fail(ErrorKind::input_file, messages::files::not_utf8);
    return bytes;
}

Result<ast::SharedText> OpenFile::shared_text() && {
    ArenaBytes bytes;
    if (auto read = state_->read_all(bytes); !read) return forward_error(std::move(read));
    if (!text::is_valid_utf8(bytes.view())) return fail(ErrorKind::input_file, messages::files::not_utf8);
    return std::move(bytes).text();
}

}  // namespace vellumo::file_io
