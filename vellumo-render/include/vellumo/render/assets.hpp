#pragma once

// Image embedding: references become data: URIs holding the file's bytes.

#include <filesystem>
#include <string>
#include <string_view>

namespace vellumo::render {

// The text for an src attribute (not yet escaped). Relative paths resolve
// against `render_root`; unreadable files and http(s)/data references are
// returned unchanged.
std::string resolve_image_source(std::string_view reference, const std::filesystem::path& render_root);

// MIME type by suffix of the ASCII-lowercased reference.
std::string_view mime_type_for(std::string_view reference);

// Standard Base64 with "=" padding, on one line.
std::string base64_encode(std::string_view bytes);

}  // namespace vellumo::render
