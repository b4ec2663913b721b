#include "document_uri.hpp"

#include <cctype>

#include "vellumo/internal/file_io.hpp"

namespace vellumo::cli::lsp {

namespace fs = std::filesystem;

namespace {

bool is_unreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> percent_decoded(std::string_view text) {
    std::string decoded;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '%') {
            decoded += text[at];
            continue;
        }
        if (at + 2 >= text.size()) return std::nullopt;
        const int high = hex_value(text[at + 1]);
        const int low = hex_value(text[at + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        decoded += static_cast<char>(high * 16 + low);
        at += 2;
    }
    return decoded;
}

}  // namespace

std::string uri_from_path(const fs::path& path) {
    std::string text = file_io::path_to_utf8(path.lexically_normal());
#ifdef _WIN32
    for (char& c : text) {
        if (c == '\\') c = '/';
    }
    if (!text.starts_with('/')) text.insert(text.begin(), '/');
#endif
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (is_unreserved(byte)) {
            uri += c;
        } else {
            uri += '%';
            uri += digits[byte >> 4];
            uri += digits[byte & 0xF];
        }
    }
    return uri;
}

std::optional<fs::path> path_from_uri(std::string_view uri) {
    constexpr std::string_view scheme = "file://";
    if (uri.size() < scheme.size()) return std::nullopt;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(uri[i])) != scheme[i]) return std::nullopt;
    }
    uri.remove_prefix(scheme.size());
    const std::size_t slash = uri.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view authority = uri.substr(0, slash);
    if (!authority.empty() && authority != "localhost") return std::nullopt;
    if (uri.find_first_of("?#") != std::string_view::npos) uri = uri.substr(0, uri.find_first_of("?#"));
    auto decoded = percent_decoded(uri.substr(slash));
    if (!decoded || decoded->find('\0') != std::string::npos) return std::nullopt;
#ifdef _WIN32
    // "/C:/a" names C:\a; "%3A" decodes to the colon as well.
    if (decoded->size() >= 3 && (*decoded)[2] == ':') decoded->erase(0, 1);
#endif
    return file_io::path_from_utf8(*decoded);
}

}  // namespace vellumo::cli::lsp
