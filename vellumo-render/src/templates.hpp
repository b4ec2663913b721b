#pragma once

// Where the templates and the other input files are looked for. The
// templates themselves (TemplateSet, builtin_templates) are public.

#include <filesystem>
#include <string_view>

#include "vellumo/render.hpp"

namespace vellumo::render {

// A settings path as a file path: relative paths (UTF-8) are taken below
// `render_root`, absolute ones unchanged.
std::filesystem::path resolve_below_root(const std::filesystem::path& render_root, std::string_view path);

}  // namespace vellumo::render
