#pragma once

// The ten HTML templates and their built-in texts; the files that replace
// them are read by load_render_inputs.

#include <filesystem>
#include <string>
#include <string_view>

#include "vellumo/render/config.hpp"

namespace vellumo::render {

struct TemplateSet {
    std::string base;
    std::string layout;
    std::string header;
    std::string section;
    std::string paragraph;
    std::string list;
    std::string figure;
    std::string code_block;
    std::string admonition;
    std::string table;
    friend bool operator==(const TemplateSet&, const TemplateSet&) = default;
};

// The texts used when no template file can be read.
TemplateSet builtin_templates();

// A settings path as a file path: relative paths (UTF-8) are taken below
// `render_root`, absolute ones unchanged.
std::filesystem::path resolve_below_root(const std::filesystem::path& render_root, std::string_view path);

}  // namespace vellumo::render
