#pragma once

// Where a project keeps its files: each name is spelled here once, for
// `build`, `serve` and every other command that finds a project.

#include <filesystem>
#include <string_view>

#include "vellumo/render.hpp"

namespace vellumo::cli {

// The project's TEXT source, in the project directory.
inline constexpr std::string_view project_source_name = "input.vlm";

inline std::filesystem::path project_source(const std::filesystem::path& directory) {
    return directory / project_source_name;
}

// The project's SIDECAR file, which also holds its render settings.
inline std::filesystem::path project_sidecar(const std::filesystem::path& directory) {
    return directory / std::filesystem::path(render::settings_file).make_preferred();
}

// The directory a SIDECAR file must be in for the directory above to be its
// project.
inline bool is_sidecar_directory(const std::filesystem::path& directory) {
    return directory.filename() == std::filesystem::path(render::settings_file).parent_path();
}

// The outputs `build` names after the project directory: NAME.html,
// NAME.base_ast.json and NAME.final_ast.json.
inline constexpr std::string_view page_suffix = ".html";
inline constexpr std::string_view base_tree_suffix = ".base_ast.json";
inline constexpr std::string_view final_tree_suffix = ".final_ast.json";

}  // namespace vellumo::cli
