#include "build_plan.hpp"

#include "path_display.hpp"
#include "project_layout.hpp"
#include "vellumo/internal/messages.hpp"
#include "vellumo/internal/text.hpp"

namespace vellumo::cli {

namespace fs = std::filesystem;
namespace message = messages::cli;

namespace {

// The parent of a path, or nothing for a root or a bare name without directory.
std::optional<fs::path> parent_of(const fs::path& path) {
    if (!path.has_relative_path()) return std::nullopt;
    return path.parent_path();
}

// An input that the system could not resolve: `message` naming `path`, with
// the system's reason as its cause.
Error not_read(const std::error_code& ec, messages::Message message, const fs::path& path) {
    return os_error(ec).wrap(messages::fill(message, display(path))).with_kind(ErrorKind::input_file);
}

bool is_project(const InputSelection& selection) {
    std::error_code ec;
    return fs::is_directory(selection.input, ec);
}

[[nodiscard]] Result<BuildInputs> resolve_project_inputs(const InputSelection& selection) {
    if (selection.sidecar) return fail(ErrorKind::usage, message::sidecar_in_project_mode);

    std::error_code ec;
    const fs::path directory = fs::canonical(selection.input, ec);
    if (ec) return fail(not_read(ec, message::canonicalize_project_directory, selection.input));

    const std::string name = file_io::path_to_utf8(directory.filename());
    if (name.empty() || !text::is_valid_utf8(name)) return fail(ErrorKind::usage, message::invalid_project_name);

    BuildInputs inputs;
    inputs.input_file = project_source(directory);
    if (!fs::exists(inputs.input_file, ec))
        return fail(ErrorKind::input_file, messages::fill(message::project_without_source, display(directory)));

    const fs::path sidecar = project_sidecar(directory);
    if (fs::exists(sidecar, ec)) inputs.sidecar_file = sidecar;
    inputs.root_dir = directory;
    inputs.strict = !selection.no_strict;
    inputs.sandbox = selection.sandbox;
    inputs.sandbox_root = directory;
    inputs.sources_in_sandbox = selection.sandbox;
    return inputs;
}

[[nodiscard]] Result<fs::path> resolve_source_file(const fs::path& input) {
    std::error_code ec;
    if (!fs::exists(input, ec))
        return fail(ErrorKind::input_file, messages::fill(message::input_file_missing, display(input)));
    fs::path source = fs::canonical(input, ec);
    if (ec) return fail(not_read(ec, message::canonicalize_input_file, input));
    return source;
}

// File mode after the source: the SIDECAR file, and from both the render root
// and the sandbox's boundary.
[[nodiscard]] Result<BuildInputs> resolve_file_inputs(const InputSelection& selection, fs::path source) {
    BuildInputs inputs;
    inputs.input_file = std::move(source);
    std::error_code ec;
    if (selection.sidecar) {
        inputs.sidecar_file = fs::canonical(*selection.sidecar, ec);
        if (ec) return fail(not_read(ec, message::canonicalize_sidecar_file, *selection.sidecar));
    }

    // A sidecar at <root>/SIDECAR/sidecar.yaml makes <root> the render root.
    std::optional<fs::path> root;
    std::optional<fs::path> sidecar_directory;
    if (inputs.sidecar_file) {
        sidecar_directory = parent_of(*inputs.sidecar_file);
        if (sidecar_directory) root = parent_of(*sidecar_directory);
    }
    if (!root) root = parent_of(inputs.input_file);
    inputs.root_dir = root.value_or(".");
    inputs.strict = !selection.no_strict;
    inputs.sandbox = selection.sandbox;
    // Any SIDECAR file renders with the settings of the directory above its
    // own, but only one in a directory named SIDECAR says that the directory
    // above is its project; the sandbox keeps to what the user named.
    if (sidecar_directory && !is_sidecar_directory(*sidecar_directory))
        inputs.sandbox_root = *sidecar_directory;
    else
        inputs.sandbox_root = inputs.root_dir;
    return inputs;
}

InputSelection selection_of(const BuildCommand& command) {
    return {.input = command.input,
            .sidecar = command.sidecar,
            .no_strict = command.no_strict,
            .sandbox = command.sandbox};
}

// Project mode writes its outputs into the project, named after it, where
// the command line names none.
BuildOutputs project_outputs(const BuildCommand& command, const fs::path& directory) {
    const std::string name = file_io::path_to_utf8(directory.filename());
    const auto named = [&](std::string_view suffix) {
        return directory / file_io::path_from_utf8(name + std::string(suffix));
    };
    return {.html_out = command.o.value_or(named(page_suffix)),
            .base_json_out = command.base_json.value_or(named(base_tree_suffix)),
            .final_json_out = command.final_json.value_or(named(final_tree_suffix))};
}

}  // namespace

Result<BuildInputs> resolve_build_inputs(const InputSelection& selection) {
    if (is_project(selection)) return resolve_project_inputs(selection);
    auto source = resolve_source_file(selection.input);
    if (!source) return forward_error(std::move(source));
    return resolve_file_inputs(selection, std::move(*source));
}

Result<BuildPlan> resolve_build_plan(const BuildCommand& command) {
    const InputSelection selection = selection_of(command);
    if (is_project(selection)) {
        auto inputs = resolve_project_inputs(selection);
        if (!inputs) return forward_error(std::move(inputs));
        BuildOutputs outputs = project_outputs(command, inputs->root_dir);
        return BuildPlan{std::move(*inputs), std::move(outputs)};
    }
    // In file mode a missing -o is reported after the source and before the
    // SIDECAR file.
    auto source = resolve_source_file(selection.input);
    if (!source) return forward_error(std::move(source));
    if (!command.o) return fail(ErrorKind::usage, message::output_required);
    auto inputs = resolve_file_inputs(selection, std::move(*source));
    if (!inputs) return forward_error(std::move(inputs));
    return BuildPlan{std::move(*inputs), {*command.o, command.base_json, command.final_json}};
}

}  // namespace vellumo::cli
