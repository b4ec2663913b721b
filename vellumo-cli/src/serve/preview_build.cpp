#include "serve/preview_build.hpp"

#include <system_error>

#include "build_pipeline.hpp"
#include "project_layout.hpp"

namespace vellumo::cli::serve {

namespace fs = std::filesystem;

namespace {

fs::path absolute_or_same(const fs::path& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    return ec ? path : absolute;
}

// The files to watch even while they are absent: the project's source and
// SIDECAR file, or the files the command line names.
std::vector<fs::path> named_files(const ServeCommand& command) {
    std::error_code ec;
    if (fs::is_directory(command.input, ec)) {
        fs::path directory = fs::canonical(command.input, ec);
        if (ec) directory = absolute_or_same(command.input);
        return {project_source(directory), project_sidecar(directory)};
    }
    std::vector<fs::path> files{absolute_or_same(command.input)};
    if (command.sidecar) files.push_back(absolute_or_same(*command.sidecar));
    return files;
}

bool is_unusable(const BuildResult& result) {
    return (result.failed_at(BuildStage::source) || result.failed_at(BuildStage::sidecar)) &&
           result.failure->error.kind == ErrorKind::not_a_file;
}

}  // namespace

std::string PreviewBuild::report() const {
    if (page) return warnings;
    return warnings + format_error_report(page.error());
}

InputSelection preview_selection(const ServeCommand& command) {
    return {.input = command.input,
            .sidecar = command.sidecar,
            .no_strict = command.no_strict,
            .sandbox = command.sandbox};
}

PreviewBuild build_preview(const ServeCommand& command) {
    PreviewBuild preview{std::string(), {}, named_files(command)};
    auto inputs = resolve_build_inputs(preview_selection(command));
    if (!inputs) {
        preview.page = forward_error(std::move(inputs));
        return preview;
    }
    BuildResult result = build_document(*inputs, PageOutput::in_memory);
    for (const FileLookedUp& file : result.files) preview.watched.push_back(file.path);
    preview.warnings = warning_lines(result.warnings);
    preview.input_unusable = is_unusable(result);
    if (result.failure)
        preview.page = fail(std::move(result.failure->error));
    else
        preview.page = std::move(*result.page);
    preview.sections = std::move(result.sections);
    return preview;
}

}  // namespace vellumo::cli::serve
