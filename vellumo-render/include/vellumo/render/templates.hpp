#pragma once

// The ten HTML templates: built-in texts and the files that replace them.

#include <filesystem>
#include <initializer_list>
#include <optional>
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

// The UTF-8 text of the file that `path` names below the render root, or
// nothing when the path is empty or the file is absent, unreadable or not UTF-8.
std::optional<std::string> read_root_text(const std::filesystem::path& render_root, std::string_view path);

// The text of the first candidate file that can be read, or nothing.
std::optional<std::string> read_first_text(const std::filesystem::path& render_root,
                                           std::initializer_list<std::string_view> candidates);

// The configured file's text, else the default file's text, else `builtin`.
std::string load_template(const std::filesystem::path& render_root, std::string_view configured_path,
                          std::string_view default_path, std::string_view builtin);

// All ten templates, in the load order: base, layout, header, section,
// paragraph, list, figure, code block (with its extra "code-block.html"
// candidate), admonition, table.
TemplateSet load_templates(const std::filesystem::path& render_root, const TemplatePaths& paths);

}  // namespace vellumo::render
