#pragma once

// Everything a page is made of besides the tree: the settings, the ten
// templates, the style sheets and the images, read from below the render root
// before rendering starts. Rendering itself reads no file.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vellumo/ast/document.hpp"
#include "vellumo/error.hpp"
#include "vellumo/render/config.hpp"
#include "vellumo/render/templates.hpp"

namespace vellumo::render {

// What a file read for the page is used as.
enum class InputRole { settings, template_file, style_sheet, image };

// "render settings", "template", "style sheet", "image".
std::string_view input_role_name(InputRole role);

// One file the page was looked up in.
struct InputFile {
    InputRole role = InputRole::settings;
    std::string reference;       // as written in the settings or the tree
    std::filesystem::path path;  // where it was looked for
    bool read = false;           // false: absent or unreadable, so a fallback was used
    friend bool operator==(const InputFile&, const InputFile&) = default;
};

// The texts of the inlined style sheets; nothing where a sheet is not set or
// cannot be read as UTF-8.
struct StyleSheets {
    std::optional<std::string> reset;
    std::optional<std::string> variables;
    std::optional<std::string> layout;
    std::optional<std::string> blocks;
    std::optional<std::string> header;
    std::optional<std::string> cover;
    friend bool operator==(const StyleSheets&, const StyleSheets&) = default;
};

// The bytes of each image file that could be read, by its reference as written.
using ImageFiles = std::map<std::string, std::string, std::less<>>;

struct RenderInputs {
    RenderConfig config;
    TemplateSet templates = builtin_templates();
    StyleSheets styles;
    ImageFiles images;
    std::vector<InputFile> files;  // every file looked for, in the order of looking
};

struct LoadOptions {
    // Refuse every file that lies outside the render root: an absolute path, a
    // path that climbs out with "..", or a symbolic link that leads outside.
    bool sandbox = false;
};

// Reads what rendering `document` needs: SIDECAR/sidecar.yaml's render
// settings, the templates along their fallback chains, the style sheets, the
// images of the figures shown and the header logo. Relative paths resolve
// against `render_root`. Files that are absent, unreadable, not regular files
// or not UTF-8 fall back silently. Fails only in the sandbox, naming the first
// path that leads outside the root.
[[nodiscard]] Result<RenderInputs> load_render_inputs(const ast::Document& document,
                                                      const std::filesystem::path& render_root,
                                                      const LoadOptions& options = {});

}  // namespace vellumo::render
