#pragma once

// Image embedding: references become data: URIs holding the file's bytes.

#include <string>
#include <string_view>

#include "vellumo/render.hpp"

namespace vellumo::render {

// The text for an src attribute (not yet escaped): a data: URI of the image
// file's bytes when `images` holds them (load_render_inputs reads the files;
// http(s) and data: references are never read), else the reference unchanged.
std::string resolve_image_source(std::string_view reference, const ImageFiles& images);

// MIME type by suffix of the ASCII-lowercased reference.
std::string_view mime_type_for(std::string_view reference);

// Standard Base64 with "=" padding, on one line.
std::string base64_encode(std::string_view bytes);

}  // namespace vellumo::render
