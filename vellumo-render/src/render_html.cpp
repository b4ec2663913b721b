#include "vellumo/render/render_html.hpp"

#include "vellumo/render/config.hpp"
#include "vellumo/render/page.hpp"
#include "vellumo/render/templates.hpp"

namespace vellumo::render {

namespace {

// The settings always come from this file below the render root, whichever
// sidecar file the command line was given.
constexpr std::string_view settings_path = "SIDECAR/sidecar.yaml";

}  // namespace

std::string render_html(const ast::Document& document, const std::filesystem::path& render_root) {
    std::string out;
    render_html(document, render_root, out);
    return out;
}

void render_html(const ast::Document& document, const std::filesystem::path& render_root, std::string& out) {
    const auto sidecar_text = read_root_text(render_root, settings_path);
    const RenderConfig config = sidecar_text ? parse_render_config(*sidecar_text) : RenderConfig{};
    const TemplateSet templates = load_templates(render_root, config.templates);
    render_document(document, templates, config, render_root, out);
}

}  // namespace vellumo::render
