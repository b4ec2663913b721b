#include "build_command.hpp"

#include <ostream>
#include <string_view>

#include "build_pipeline.hpp"
#include "json_output.hpp"
#include "output_guard.hpp"
#include "path_display.hpp"
#include "vellumo/internal/file_io.hpp"
#include "vellumo/internal/messages.hpp"

namespace vellumo::cli {

namespace {

constexpr messages::Message base_json_failure = messages::cli::write_base_json;
constexpr messages::Message final_json_failure = messages::cli::write_final_json;
constexpr messages::Message html_failure = messages::cli::write_page;

// The files no output may be: the source and the SIDECAR file, also when
// they could not be read, and every other file the build read.
std::vector<InputFileRole> files_read(const BuildResult& result) {
    std::vector<InputFileRole> inputs;
    for (const FileLookedUp& file : result.files)
        if (file.read || file.named_by_user) inputs.push_back({file.role, file.path});
    return inputs;
}

[[nodiscard]] Result<void> write_with_context(Result<void> written, messages::Message failure,
                                              const std::filesystem::path& path) {
    if (!written) return forward_error(std::move(written), messages::fill(failure, display(path)));
    return {};
}

// The SIDECAR failed: the BASE AST JSON, which comes before it, is written
// all the same, and the SIDECAR's failure is the result.
[[nodiscard]] Result<void> write_base_after_failed_sidecar(const BuildOutputs& outputs, const BuildResult& result) {
    if (outputs.base_json_out) {
        if (auto checked =
                check_outputs({{base_json_failure, "BASE AST JSON", *outputs.base_json_out}}, files_read(result));
            !checked)
            return forward_error(std::move(checked));
        if (auto r = write_with_context(write_json_file(*outputs.base_json_out, *result.base), base_json_failure,
                                        *outputs.base_json_out);
            !r)
            return forward_error(std::move(r));
    }
    return fail(result.failure->error);
}

[[nodiscard]] Result<void> check_all_outputs(const BuildOutputs& outputs, const BuildResult& result) {
    std::vector<OutputFileRole> roles;
    if (outputs.base_json_out) roles.push_back({base_json_failure, "BASE AST JSON", *outputs.base_json_out});
    if (outputs.final_json_out) roles.push_back({final_json_failure, "FINAL AST JSON", *outputs.final_json_out});
    roles.push_back({html_failure, "output HTML file", outputs.html_out});
    return check_outputs(roles, files_read(result));
}

// The page streamed into the new file of its output, not yet in place: a
// page that fails halfway is dropped with it.
[[nodiscard]] Result<file_io::FileReplacement> write_page(const BuildOutputs& outputs, const BuildResult& result) {
    auto page = file_io::FileReplacement::begin(outputs.html_out);
    if (!page) return forward_error(std::move(page), messages::fill(html_failure, display(outputs.html_out)));
    if (auto rendered = render_page(result, [&page](std::string_view piece) { page->write(piece); }); !rendered)
        return forward_error(std::move(rendered));
    return page;
}

// The BASE AST JSON, then the FINAL AST JSON, each when asked for. Without a
// SIDECAR both are the text of the same tree, made once for the two files.
[[nodiscard]] Result<void> write_tree_json(const BuildOutputs& outputs, const BuildResult& result) {
    const ast::Document& base = *result.base;
    const ast::Document& final_tree = *result.final_tree();
    if (outputs.base_json_out && outputs.final_json_out && &final_tree == &base)
        return write_json_files(base,
                                {*outputs.base_json_out,
                                 messages::fill(base_json_failure, display(*outputs.base_json_out))},
                                {*outputs.final_json_out,
                                 messages::fill(final_json_failure, display(*outputs.final_json_out))});
    if (outputs.base_json_out) {
        if (auto r = write_with_context(write_json_file(*outputs.base_json_out, base), base_json_failure,
                                        *outputs.base_json_out);
            !r)
            return forward_error(std::move(r));
    }
    if (outputs.final_json_out)
        return write_with_context(write_json_file(*outputs.final_json_out, final_tree), final_json_failure,
                                  *outputs.final_json_out);
    return {};
}

[[nodiscard]] Result<void> write_outputs(const BuildOutputs& outputs, const BuildResult& result) {
    if (result.failed_at(BuildStage::sidecar)) return write_base_after_failed_sidecar(outputs, result);
    if (result.failure) return fail(result.failure->error);
    if (auto checked = check_all_outputs(outputs, result); !checked) return forward_error(std::move(checked));

    // The page is made into its new file first and put in place last: the
    // trees' JSON files come before it in the pipeline, so they are written
    // even when the page cannot be, and their failures are reported first.
    auto page = write_page(outputs, result);
    if (auto written = write_tree_json(outputs, result); !written) return forward_error(std::move(written));
    if (!page) return forward_error(std::move(page));
    return write_with_context(page->commit(), html_failure, outputs.html_out);
}

}  // namespace

Result<void> run_build(const BuildCommand& command, std::ostream& warnings) {
    auto plan = resolve_build_plan(command);
    if (!plan) return forward_error(std::move(plan));
    const BuildResult result = build_document(plan->inputs, PageOutput::left_to_caller);
    warnings << warning_lines(result.warnings) << std::flush;
    return write_outputs(plan->outputs, result);
}

}  // namespace vellumo::cli
