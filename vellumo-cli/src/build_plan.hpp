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
    bool sandbox = false;  // files only from inside sandbox_root
    // The project the user named, which --sandbox keeps every read inside:
    // the project directory; in file mode the directory above the SIDECAR's
    // directory when that is named SIDECAR, else the SIDECAR's own directory,
    // else the source's directory.
    std::filesystem::path sandbox_root;
    // Project mode under --sandbox: input.vlm and SIDECAR/sidecar.yaml are
    // read from inside sandbox_root too.
    bool sources_in_sandbox = false;

    friend bool operator==(const BuildPlan&, const BuildPlan&) = default;
};

// Chooses project mode when `input` is an existing directory, file mode
// otherwise, and resolves every path in the documented order.
[[nodiscard]] Result<BuildPlan> resolve_build_plan(const BuildCommand& command);

}  // namespace vellumo::cli
