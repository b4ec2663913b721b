#pragma once

// Reading the renderer's settings: the `render:` section of
// SIDECAR/sidecar.yaml, read by a line scanner of its own (the injector's YAML
// reader is not involved). The settings themselves are public.

#include <string_view>

#include "vellumo/render.hpp"

namespace vellumo::render {

// "true"/"yes"/"on" give yes, "false"/"no"/"off" give no (trimmed, ASCII case
// ignored); anything else gives unset.
Flag parse_flag(std::string_view value);

// Reads the `render:` section of the whole sidecar text. Never fails: whatever
// the text does not set keeps its default.
RenderConfig parse_render_config(std::string_view sidecar_text);

// The stored switch for `name`, or yes when the name is not stored.
bool component_enabled(const RenderConfig& config, std::string_view name);

}  // namespace vellumo::render
