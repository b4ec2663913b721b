// Reading whole files, error texts and UTF-8 paths. The files are opened and
// read in open_file.cpp; replacing files is in file_replace.cpp.

#include "vellumo/internal/file_io.hpp"

#include <cerrno>
#include <cstring>
#include <optional>

#include "vellumo/internal/messages.hpp"
#include "vellumo/internal/open_file.hpp"
#include "vellumo/internal/windows_api.hpp"
#include "vellumo/internal/windows_text.hpp"

namespace vellumo::file_io {

#ifdef _WIN32

namespace {

// The system's message for a Win32 error number, without its line break, or
// nothing when it has none.
std::optional<std::string> system_message(DWORD error_number) {
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text itself and stores its
    // address through this argument, hence the cast of &buffer, and the text is later released
    // with LocalFree.
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error_number, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // A length of 0 means the system has no text for this number; os_error_text then falls back to
    // the unknown_os_error message, which shows only the number.
    if (length == 0 || buffer == nullptr) return std::nullopt;
    std::wstring_view message(buffer, length);
    // System messages end in a line break and sometimes a space; trimming them lets the text sit
    // inside the os_error format, e.g. "Access is denied.\r\n" becomes "Access is denied.".
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' '))
        message.remove_suffix(1);
    // The view still points into the system's buffer, so the conversion must come before
    // LocalFree.
    std::string utf8 = utf8_from_wide(message);
    LocalFree(buffer);
    return utf8;
}

}  // namespace

#endif

#ifdef _WIN32

void clear_failure() {
    // Both layers are reset so that last_failure can tell which one recorded a failure of the call
    // that follows.
    errno = 0;
    SetLastError(0);
}

std::string last_failure() {
    // A nonzero system error wins over errno, and EIO stands in when neither was set, so a failure
    // always carries some reason.
    const DWORD system_error = GetLastError();
    if (system_error != 0)
        return os_error_text(std::error_code(static_cast<int>(system_error), std::system_category()));
    return os_error_text(errno ? errno : EIO);
}

#endif

std::string os_error_text(int error_number) {
    // The C library's text and the number are combined by the os_error message, as in "No such
    // file or directory (os error 2)".
    return messages::fill(messages::files::os_error, std::strerror(error_number), error_number);
}

std::string os_error_text(const std::error_code& code) {
#ifdef _WIN32
    // Only system_category codes hold Win32 numbers; generic codes carry errno values and take the
    // strerror path below.
    if (code.category() == std::system_category()) {
        if (const auto reason = system_message(static_cast<DWORD>(code.value())))
            return messages::fill(messages::files::os_error, *reason, code.value());
        return messages::fill(messages::files::unknown_os_error, code.value());
    }
#endif
    return os_error_text(code.value());
}

#ifdef _WIN32

std::string utf8_from_wide(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int wide_length = static_cast<int>(wide.size());
    // The first call, with no output buffer, returns the length needed; the second fills a string
    // of exactly that length.
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_length, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::wstring wide_from_utf8(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int utf8_length = static_cast<int>(utf8.size());
    // Same two-pass sizing as utf8_from_wide, in the other direction.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), utf8_length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), utf8_length, wide.data(), length);
    return wide;
}

std::filesystem::path path_from_utf8(std::string_view utf8) { return std::filesystem::path(wide_from_utf8(utf8)); }

std::string path_to_utf8(const std::filesystem::path& path) { return utf8_from_wide(path.native()); }

#else

// On POSIX the bytes pass through unchanged, with no check that they are valid UTF-8.
std::filesystem::path path_from_utf8(std::string_view utf8) { return std::filesystem::path(std::string(utf8)); }

std::string path_to_utf8(const std::filesystem::path& path) { return path.native(); }

#endif

Result<std::string> read_bytes(const std::filesystem::path& path) {
    // The file is opened once and read through that same handle, so the kind check and the read
    // concern one file; an open failure is forwarded unchanged.
    auto file = OpenFile::open(path);
    if (!file) return forward_error(std::move(file));
    return std::move(*file).bytes();
}

Result<std::string> read_text(const std::filesystem::path& path) {
    auto file = OpenFile::open(path);
    if (!file) return forward_error(std::move(file));
    return std::move(*file).text();
}

Result<ast::SharedText> read_shared_text(const std::filesystem::path& path) {
    auto file = OpenFile::open(path);
    if (!file) return forward_error(std::move(file));
    return std::move(*file).shared_text();
}

}  // namespace vellumo::file_io
