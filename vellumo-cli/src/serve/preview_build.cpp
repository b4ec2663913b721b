#include "serve/preview_build.hpp"

#include <sstream>
#include <system_error>

#include "build_pipeline.hpp"

namespace vellumo::cli::serve {

namespace fs = std::filesystem;

namespace {

bool is_project(const ServeCommand& command) {
    std::error_code ec;
    return fs::is_directory(command.input, ec);
}

fs::path absolute_or_same(const fs::path& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    return ec ? path : absolute;
}

// The project's source and SIDECAR, watched even while absent.
std::vector<fs::path> project_files(const fs::path& input) {
    std::error_code ec;
    fs::path directory = fs::canonical(input, ec);
    if (ec) directory = absolute_or_same(input);
    return {directory / "input.vlm", directory / "SIDECAR" / "sidecar.yaml"};
}

// What to watch when not even the plan could be resolved.
std::vector<fs::path> command_files(const ServeCommand& command) {
    if (is_project(command)) return project_files(command.input);
    std::vector<fs::path> files{absolute_or_same(command.input)};
    if (command.sidecar) files.push_back(absolute_or_same(*command.sidecar));
    return files;
}

bool exists_but_not_regular(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    return !ec && fs::exists(status) && !fs::is_regular_file(status);
}

}  // namespace

std::string PreviewBuild::report() const {
    if (page) return warnings;
    return warnings + format_error_report(page.error());
}

BuildCommand preview_build_command(const ServeCommand& command) {
    BuildCommand build;
    build.input = command.input;
    build.sidecar = command.sidecar;
    build.o = fs::path("serve-writes-no-output.html");
    build.no_strict = command.no_strict;
    build.sandbox = command.sandbox;
    return build;
}

PreviewBuild build_preview(const ServeCommand& command) {
    PreviewBuild result{std::string(), {}, command_files(command)};
    auto plan = resolve_build_plan(preview_build_command(command));
    if (!plan) {
        result.page = forward_error(std::move(plan));
        return result;
    }
    if (is_project(command)) result.watched = project_files(command.input);
    std::ostringstream warnings;
    result.page = build_page(*plan, warnings, result.watched);
    result.warnings = warnings.str();
    return result;
}

bool input_unusable(const ServeCommand& command) {
    if (exists_but_not_regular(command.input) && !is_project(command)) return true;
    if (command.sidecar && exists_but_not_regular(*command.sidecar)) return true;
    if (is_project(command)) {
        for (const fs::path& file : project_files(command.input))
            if (exists_but_not_regular(file)) return true;
    }
    return false;
}

}  // namespace vellumo::cli::serve
