#include "vellumo/file_io.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "vellumo/text.hpp"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace vellumo::file_io {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

#ifdef _WIN32

// Windows file names are UTF-16; the narrow fopen would read the path in the
// ANSI code page.
std::FILE* open_file(const std::filesystem::path& path, bool for_writing) {
    return _wfopen(path.c_str(), for_writing ? L"wb" : L"rb");
}

void clear_failure() {
    errno = 0;
    SetLastError(0);
}

// Why the last file call failed: the system's error when it set one, else the
// C runtime's.
std::string last_failure() {
    const DWORD system_error = GetLastError();
    if (system_error != 0) return os_error_text(std::error_code(static_cast<int>(system_error), std::system_category()));
    return os_error_text(errno ? errno : EIO);
}

// The system's message for a Win32 error number, without its line break.
std::string system_message(DWORD error_number) {
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error_number, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length == 0 || buffer == nullptr) return "Unknown error";
    std::wstring_view message(buffer, length);
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' '))
        message.remove_suffix(1);
    std::string utf8 = utf8_from_wide(message);
    LocalFree(buffer);
    return utf8;
}

#else

std::FILE* open_file(const std::filesystem::path& path, bool for_writing) {
    return std::fopen(path.c_str(), for_writing ? "wb" : "rb");
}

void clear_failure() { errno = 0; }

std::string last_failure() { return os_error_text(errno ? errno : EIO); }

#endif

}  // namespace

std::string os_error_text(int error_number) {
    return std::string(std::strerror(error_number)) + " (os error " + std::to_string(error_number) + ")";
}

std::string os_error_text(const std::error_code& code) {
#ifdef _WIN32
    if (code.category() == std::system_category())
        return system_message(static_cast<DWORD>(code.value())) + " (os error " + std::to_string(code.value()) + ")";
#endif
    return os_error_text(code.value());
}

#ifdef _WIN32

std::string utf8_from_wide(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int wide_length = static_cast<int>(wide.size());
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

std::filesystem::path path_from_utf8(std::string_view utf8) { return std::filesystem::path(std::string(utf8)); }

std::string path_to_utf8(const std::filesystem::path& path) { return path.native(); }

#endif

Result<std::string> read_bytes(const std::filesystem::path& path, std::size_t room) {
    clear_failure();
    FileHandle file(open_file(path, false));
    if (!file) return fail(last_failure());

    std::string bytes;
    std::error_code size_error;
    const auto size = std::filesystem::file_size(path, size_error);
    if (!size_error) bytes.reserve(static_cast<std::size_t>(size) * std::max<std::size_t>(room, 1));

    char buffer[1 << 16];
    while (true) {
        clear_failure();
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.append(buffer, n);
        if (n < sizeof buffer) {
            if (std::ferror(file.get())) return fail(last_failure());
            break;
        }
    }
    return bytes;
}

Result<std::string> read_text(const std::filesystem::path& path, std::size_t room) {
    auto bytes = read_bytes(path, room);
    if (!bytes) return bytes;
    if (!text::is_valid_utf8(*bytes)) return fail("stream did not contain valid UTF-8");
    return bytes;
}

Result<void> write_bytes(const std::filesystem::path& path, std::string_view bytes) {
    clear_failure();
    FileHandle file(open_file(path, true));
    if (!file) return fail(last_failure());
    clear_failure();
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return fail(last_failure());
    std::FILE* raw = file.release();
    clear_failure();
    if (std::fclose(raw) != 0) return fail(last_failure());
    return {};
}

Result<void> write_pieces(const std::filesystem::path& path, const std::function<void(const PieceSink&)>& produce) {
    clear_failure();
    FileHandle file(open_file(path, true));
    if (!file) return fail(last_failure());
    std::optional<std::string> failure;
    produce([&](std::string_view piece) {
        if (failure || piece.empty()) return;
        clear_failure();
        if (std::fwrite(piece.data(), 1, piece.size(), file.get()) != piece.size()) failure = last_failure();
    });
    if (failure) return fail(*failure);
    std::FILE* raw = file.release();
    clear_failure();
    if (std::fclose(raw) != 0) return fail(last_failure());
    return {};
}

}  // namespace vellumo::file_io
