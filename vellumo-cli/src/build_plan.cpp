#include "build_plan.hpp"

#include "path_display.hpp"
#include "vellumo/internal/text.hpp"

namespace vellumo::cli {

namespace fs = std::filesystem;

namespace {

// The parent of a path, or nothing for a root or a bare name without directory.
std::optional<fs::path> parent_of(const fs::path& path) {
    if (!path.has_relative_path()) return std::nullopt;
    return path.parent_path();
}

[[nodiscard]] Result<BuildPlan> resolve_project_mode(const BuildCommand& command) {
    if (command.sidecar)
        return fail("--sidecar is not allowed in project mode; use the project's SIDECAR/sidecar.yaml instead.");

    std::error_code ec;
    const fs::path directory = fs::canonical(command.input, ec);
    if (ec) return fail(os_error(ec).wrap("failed to canonicalize project directory: " + display(command.input)));

    const std::string name = file_io::path_to_utf8(directory.filename());
    if (name.empty() || !text::is_valid_utf8(name)) return fail("invalid project directory name");

    BuildPlan plan;
    plan.input_file = directory / "input.vlm";
    if (!fs::exists(plan.input_file, ec))
        return fail("project mode expects input.vlm in directory: " + display(directory));

    const fs::path sidecar = directory / "SIDECAR" / "sidecar.yaml";
    if (fs::exists(sidecar, ec)) plan.sidecar_file = sidecar;

    const auto named_output = [&](std::string_view suffix) {
        return directory / file_io::path_from_utf8(name + std::string(suffix));
    };
    plan.html_out = command.o.value_or(named_output(".html"));
    plan.base_json_out = command.base_json.value_or(named_output(".base_ast.json"));
    plan.final_json_out = command.final_json.value_or(named_output(".final_ast.json"));
    plan.root_dir = directory;
    plan.strict = !command.no_strict;
    plan.sandbox = command.sandbox;
    plan.sandbox_root = directory;
    plan.sources_in_sandbox = command.sandbox;
    return plan;
}

[[nodiscard]] Result<BuildPlan> resolve_file_mode(const BuildCommand& command) {
    std::error_code ec;
    if (!fs::exists(command.input, ec)) return fail("input file does not exist: " + display(command.input));

    BuildPlan plan;
    plan.input_file = fs::canonical(command.input, ec);
    if (ec) return fail(os_error(ec).wrap("failed to canonicalize input file: " + display(command.input)));

    if (!command.o) return fail("-o/--o is required in file mode");
    plan.html_out = *command.o;
    plan.base_json_out = command.base_json;
    plan.final_json_out = command.final_json;

    if (command.sidecar) {
        plan.sidecar_file = fs::canonical(*command.sidecar, ec);
        if (ec) return fail(os_error(ec).wrap("failed to canonicalize SIDECAR file: " + display(*command.sidecar)));
    }

    // A sidecar at <root>/SIDECAR/sidecar.yaml makes <root> the render root.
    std::optional<fs::path> root;
    std::optional<fs::path> sidecar_directory;
    if (plan.sidecar_file) {
        sidecar_directory = parent_of(*plan.sidecar_file);
        if (sidecar_directory) root = parent_of(*sidecar_directory);
    }
    if (!root) root = parent_of(plan.input_file);
    plan.root_dir = root.value_or(".");
    plan.strict = !command.no_strict;
    plan.sandbox = command.sandbox;
    // Any SIDECAR file renders with the settings of the directory above its
    // own, but only one in a directory named SIDECAR says that the directory
    // above is its project; the sandbox keeps to what the user named.
    if (sidecar_directory && sidecar_directory->filename() != "SIDECAR") plan.sandbox_root = *sidecar_directory;
    else plan.sandbox_root = plan.root_dir;
    return plan;
}

}  // namespace

Result<BuildPlan> resolve_build_plan(const BuildCommand& command) {
    std::error_code ec;
    if (fs::is_directory(command.input, ec)) return resolve_project_mode(command);
    return resolve_file_mode(command);
}

}  // namespace vellumo::cli
