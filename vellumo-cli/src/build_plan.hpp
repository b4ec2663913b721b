#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "command_line.hpp"
#include "vellumo/error.hpp"

namespace vellumo::cli {

// Which document to build and how, as a command names it: a project
// directory or a source file, with an optional SIDECAR file in file mode.
struct InputSelection {
    std::filesystem::path input;
    std::optional<std::filesystem::path> sidecar;
    bool no_strict = false;
    bool sandbox = false;
};

// Everything a build reads, resolved.
struct BuildInputs {
    std::filesystem::path input_file;
    std::optional<std::filesystem::path> sidecar_file;  // absent: no injection
    std::filesystem::path root_dir;                     // the renderer resolves relative paths against it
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
    // Texts that stand in for files on disk, by the path of the file: an
    // editor's unsaved source or SIDECAR file.
    std::map<std::filesystem::path, std::string> unsaved;

    friend bool operator==(const BuildInputs&, const BuildInputs&) = default;
};

// Everything `build` writes.
struct BuildOutputs {
    std::filesystem::path html_out;
    std::optional<std::filesystem::path> base_json_out;
    std::optional<std::filesystem::path> final_json_out;

    friend bool operator==(const BuildOutputs&, const BuildOutputs&) = default;
};

struct BuildPlan {
    BuildInputs inputs;
    BuildOutputs outputs;

    friend bool operator==(const BuildPlan&, const BuildPlan&) = default;
};

// What a command that builds without writing (`serve`) reads: project mode
// when `selection.input` is an existing directory, file mode otherwise, with
// the errors `build` reports.
[[nodiscard]] Result<BuildInputs> resolve_build_inputs(const InputSelection& selection);

// `build`'s plan: its inputs as above, and its outputs, resolved in the
// documented order.
[[nodiscard]] Result<BuildPlan> resolve_build_plan(const BuildCommand& command);

}  // namespace vellumo::cli
