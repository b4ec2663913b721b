/*
 * Turns image references into data: URIs from bytes that were already read, so nothing here opens
 * a file. resolve_image_source looks the reference up in `images`, takes the MIME type from its
 * suffix and Base64-encodes the bytes. A reference with no stored bytes is returned as written,
 * and the page keeps pointing at it.
 */
#include "assets.hpp"

#include <array>
#include <cstdint>
#include <utility>

#include "vellumo/internal/text.hpp"

namespace vellumo::render {

namespace {

constexpr std::string_view base64_alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::string resolve_image_source(std::string_view reference, const ImageFiles& images) {
    const auto file = images.find(reference);
    if (file == images.end()) return std::string(reference);
    std::string uri = "data:";
    uri += mime_type_for(reference);
    uri += ";base64,";
    uri += base64_encode(file->second);
    return uri;
}

std::string_view mime_type_for(std::string_view reference) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> by_suffix{{
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".webp", "image/webp"},
        {".svg", "image/svg+xml"},
    }};
    // Lowering first lets "Photo.PNG" match ".png"; a suffix not listed falls back to the generic
    // binary type.
    const std::string lowered = text::ascii_lower(reference);
    for (const auto& [suffix, mime_type] : by_suffix)
        if (lowered.ends_with(suffix)) return mime_type;
    return "application/octet-stream";
}

std::string base64_encode(std::string_view bytes) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t whole_groups = bytes.size() / 3;
    // Four characters for each started group of three bytes: 5 bytes give (5 + 2) / 3 * 4 = 8.
    // Filling with "=" puts any padding in place beforehand.
    std::string out((bytes.size() + 2) / 3 * 4, '=');
    char* o = out.data();

    for (std::size_t g = 0; g < whole_groups; ++g, in += 3, o += 4) {
        // Three bytes form a 24-bit group, cut into four 6-bit indices from the top.
        const std::uint32_t group = std::uint32_t{in[0]} << 16 | std::uint32_t{in[1]} << 8 | in[2];
        o[0] = base64_alphabet[group >> 18];
        o[1] = base64_alphabet[(group >> 12) & 0x3F];
        o[2] = base64_alphabet[(group >> 6) & 0x3F];
        o[3] = base64_alphabet[group & 0x3F];
    }

    // One or two bytes left: the "=" already in place pads the group.
    const std::size_t left = bytes.size() % 3;
    if (left != 0) {
        // A missing second byte counts as zero. With one byte left, two symbols are written and
        // "==" stays; with two bytes left, three symbols are written and one "=" stays.
        const std::uint32_t group = std::uint32_t{in[0]} << 16 | (left == 2 ? std::uint32_t{in[1]} << 8 : 0);
        o[0] = base64_alphabet[group >> 18];
        o[1] = base64_alphabet[(group >> 12) & 0x3F];
        if (left == 2) o[2] = base64_alphabet[(group >> 6) & 0x3F];
    }
    return out;
}

}  // namespace vellumo::render
