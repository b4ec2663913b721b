// The renderer's settings scanner on any sidecar text. The renderer only reads
// the file when it is UTF-8, so other bytes are skipped. Line ends must not
// matter: a carriage return before a line feed is dropped and trailing white
// space is trimmed, so CR LF text reads like LF text.

#include <cstdint>
#include <string>
#include <string_view>

#include "config.hpp"
#include "support/check.hpp"
#include "vellumo/internal/text.hpp"

namespace {

using vellumo::fuzz::require;

std::string with_crlf_line_ends(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n') out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!vellumo::text::is_valid_utf8(text)) return 0;

    const vellumo::render::RenderConfig config = vellumo::render::parse_render_config(text);
    require(config == vellumo::render::parse_render_config(with_crlf_line_ends(text)),
            "CR LF line ends read like LF line ends");
    for (const auto& [name, enabled] : config.components)
        require(vellumo::render::component_enabled(config, name) == enabled, "stored component switches are used");
    return 0;
}
