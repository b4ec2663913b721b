#pragma once

// The protocol names documents by "file:" URIs; the build names them by path.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vellumo::cli::lsp {

// "file:///home/a/b%20c.vlm" for /home/a/b c.vlm; on Windows
// "file:///C:/a/b.vlm" for C:\a\b.vlm. Bytes other than unreserved ones and
// "/" are percent-encoded.
[[nodiscard]] std::string uri_from_path(const std::filesystem::path& path);

// The path of a "file:" URI (percent-decoded; an empty or "localhost"
// authority only), or none for any other URI.
[[nodiscard]] std::optional<std::filesystem::path> path_from_uri(std::string_view uri);

}  // namespace vellumo::cli::lsp
