#pragma once

// The files that the renderer looks for whatever the settings say. A default
// that is missing is no fault (the page falls back to the built-in text or
// goes without), where a path the project wrote that cannot be read is one.

#include <string_view>

#include "vellumo/render.hpp"

namespace vellumo::render {

// Whether the renderer looks for `reference` as a file of `role` whatever the
// settings say: the settings file, a template's default path (the code
// block's also with a hyphen, "code-block.html") or a style sheet's. No image
// path is one.
[[nodiscard]] bool is_default_path(InputRole role, std::string_view reference);

}  // namespace vellumo::render
