#pragma once

#include <filesystem>
#include <optional>

#include "command_line.hpp"
#include "vellumo/error.hpp"

namespace vellumo::cli {

// Everything `build` resolves before it reads the source.
struct BuildPlan {
    std::filesystem::path input_file;
    std::optional<std::filesystem::path> sidecar_file;  // absent: no injection
    std::filesystem::path html_out;
    std::optional<std::filesystem::path> base_json_out;
    std::optional<std::filesystem::path> final_json_out;
    std::filesystem::path root_dir;  // the renderer resolves relative paths against it
    bool strict = true;
    bool sandbox = false;  // render files only from inside root_dir

    friend bool operator==(const BuildPlan&, const BuildPlan&) = default;
};

// Chooses project mode when `input` is an existing directory, file mode
// otherwise, and resolves every path in the documented order.
[[nodiscard]] Result<BuildPlan> resolve_build_plan(const BuildCommand& command);

}  // namespace vellumo::cli
