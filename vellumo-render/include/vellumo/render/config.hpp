#pragma once

// The renderer's settings: the `render:` section of SIDECAR/sidecar.yaml, read
// by a line scanner of its own (the injector's YAML reader is not involved).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vellumo::render {

// A yes/no setting that may also be left unset; unset counts as yes wherever a
// switch is tested.
enum class Flag { unset, yes, no };

struct HeaderSettings {
    std::string logo;
    std::string left;
    std::string center;
    std::string right;
    Flag enabled = Flag::unset;
    friend bool operator==(const HeaderSettings&, const HeaderSettings&) = default;
};

struct CoverSettings {
    Flag enabled = Flag::unset;
    friend bool operator==(const CoverSettings&, const CoverSettings&) = default;
};

struct OutlineSettings {
    std::string title;  // empty shows as "Outline"
    std::optional<std::uint8_t> max_depth;
    Flag enabled = Flag::unset;
    friend bool operator==(const OutlineSettings&, const OutlineSettings&) = default;
};

// Where each template is looked for first. A default-constructed value holds
// the default paths, which are also the second candidates of the fallback chain.
struct TemplatePaths {
    std::string base = "SIDECAR/templates/base.html";
    std::string layout = "SIDECAR/templates/layout.html";
    std::string header = "SIDECAR/templates/header.html";
    std::string section = "SIDECAR/templates/section.html";
    std::string paragraph = "SIDECAR/templates/paragraph.html";
    std::string list = "SIDECAR/templates/list.html";
    std::string figure = "SIDECAR/templates/figure.html";
    std::string code_block = "SIDECAR/templates/code_block.html";
    std::string admonition = "SIDECAR/templates/admonition.html";
    std::string table = "SIDECAR/templates/table.html";
    friend bool operator==(const TemplatePaths&, const TemplatePaths&) = default;
};

// The style sheets inlined into the page; an empty cover path means none.
struct StylePaths {
    std::string reset = "SIDECAR/css/reset.css";
    std::string variables = "SIDECAR/css/variables.css";
    std::string layout = "SIDECAR/css/layout.css";
    std::string blocks = "SIDECAR/css/blocks.css";
    std::string header = "SIDECAR/css/header.css";
    std::string cover;
    friend bool operator==(const StylePaths&, const StylePaths&) = default;
};

// A default-constructed value holds the default settings.
struct RenderConfig {
    HeaderSettings header;
    CoverSettings cover;
    OutlineSettings outline;
    TemplatePaths templates;
    StylePaths css;
    std::map<std::string, bool, std::less<>> components;  // component name -> enabled
    friend bool operator==(const RenderConfig&, const RenderConfig&) = default;
};

// "true"/"yes"/"on" give yes, "false"/"no"/"off" give no (trimmed, ASCII case
// ignored); anything else gives unset.
Flag parse_flag(std::string_view value);

// Whether a switch is on: unset counts as yes.
constexpr bool is_on(Flag flag) { return flag != Flag::no; }

// Reads the `render:` section of the whole sidecar text. Never fails: whatever
// the text does not set keeps its default.
RenderConfig parse_render_config(std::string_view sidecar_text);

// The stored switch for `name`, or yes when the name is not stored.
bool component_enabled(const RenderConfig& config, std::string_view name);

}  // namespace vellumo::render
