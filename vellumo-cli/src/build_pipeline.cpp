#include "build_pipeline.hpp"

#include <optional>
#include <string_view>
#include <variant>

#include "json_output.hpp"
#include "output_guard.hpp"
#include "path_display.hpp"
#include "vellumo/inject.hpp"
#include "vellumo/internal/file_io.hpp"
#include "vellumo/internal/open_file.hpp"
#include "vellumo/parser.hpp"
#include "vellumo/render.hpp"

namespace vellumo::cli {

namespace {

constexpr const char* base_json_context = "failed to write BASE AST JSON: ";
constexpr const char* final_json_context = "failed to write FINAL AST JSON: ";
constexpr const char* html_context = "failed to write output HTML file: ";

// The source or the SIDECAR file, open. Under --sandbox a project's own files
// are opened inside the project and must have one name only; those failures
// are the sandbox's, the others are the file's and come with `read_context`.
[[nodiscard]] Result<file_io::OpenFile> open_source(const BuildPlan& plan, std::string_view role,
                                                    const std::filesystem::path& path,
                                                    const std::string& read_context) {
    if (!plan.sources_in_sandbox) {
        auto file = file_io::OpenFile::open(path);
        if (!file) return forward_error(std::move(file), read_context);
        return file;
    }
    file_io::BeneathOpen opened = file_io::open_beneath(plan.sandbox_root, path.lexically_relative(plan.sandbox_root));
    if (std::holds_alternative<file_io::OutsideBoundary>(opened))
        return fail(render::outside_sandbox_error(role, display(path)));
    if (auto* error = std::get_if<Error>(&opened)) return fail(std::move(*error).wrap(read_context));
    auto& file = std::get<file_io::OpenFile>(opened);
    if (file.link_count() > 1) return fail(render::hard_linked_error(role, display(path)));
    return std::move(file);
}

[[nodiscard]] Result<ast::Document> read_base_ast(const BuildPlan& plan) {
    const std::string read_context = "failed to read input file: " + display(plan.input_file);
    auto file = open_source(plan, "input file", plan.input_file, read_context);
    if (!file) return forward_error(std::move(file));
    auto source = std::move(*file).shared_text();
    if (!source) return forward_error(std::move(source), read_context);
    return parser::parse_document(*std::move(source));
}

// The injected tree, or nothing when there is no sidecar: the FINAL AST is
// then the BASE AST itself, and no copy is made.
[[nodiscard]] Result<std::optional<ast::Document>> apply_sidecar(const BuildPlan& plan, const ast::Document& base,
                                                                 std::ostream& warnings) {
    if (!plan.sidecar_file) return std::nullopt;
    const std::string read_context = "failed to read SIDECAR file: " + display(*plan.sidecar_file);
    auto file = open_source(plan, "SIDECAR file", *plan.sidecar_file, read_context);
    if (!file) return forward_error(std::move(file));
    auto sidecar = std::move(*file).text();
    if (!sidecar) return forward_error(std::move(sidecar), read_context);
    auto final_ast = inject::inject_sidecar(base, *sidecar, plan.strict, warnings);
    if (!final_ast) return forward_error(std::move(final_ast));
    return std::optional<ast::Document>(std::move(*final_ast));
}

std::vector<InputFileRole> source_files(const BuildPlan& plan) {
    std::vector<InputFileRole> inputs{{"input file", plan.input_file}};
    if (plan.sidecar_file) inputs.push_back({"SIDECAR file", *plan.sidecar_file});
    return inputs;
}

void add_render_files(const render::RenderInputs& render_inputs, std::vector<InputFileRole>& inputs) {
    for (const render::InputFile& file : render_inputs.files) {
        if (file.read) inputs.push_back({std::string(render::input_role_name(file.role)), file.path});
    }
}

[[nodiscard]] Result<void> write_with_context(Result<void> written, const char* context,
                                              const std::filesystem::path& path) {
    if (!written) return forward_error(std::move(written), context + display(path));
    return {};
}

render::LoadOptions render_options(const BuildPlan& plan) {
    return {.sandbox = plan.sandbox, .sandbox_boundary = plan.sandbox_root};
}

// The sidecar failed: the BASE AST JSON, which comes before it, is written
// all the same, and the sidecar's failure is the result.
[[nodiscard]] Result<void> write_base_after_failed_sidecar(const BuildPlan& plan, const ast::Document& base,
                                                           Error sidecar_failure) {
    if (plan.base_json_out) {
        if (auto checked = check_outputs({{base_json_context, "BASE AST JSON", *plan.base_json_out}}, source_files(plan));
            !checked)
            return forward_error(std::move(checked));
        if (auto r = write_with_context(write_json_file(*plan.base_json_out, base), base_json_context, *plan.base_json_out);
            !r)
            return forward_error(std::move(r));
    }
    return fail(std::move(sidecar_failure));
}

// The page streamed into the new file of its output, not yet in place: a
// page that fails halfway is dropped with it.
[[nodiscard]] Result<file_io::FileReplacement> write_page(const BuildPlan& plan, const ast::Document& final_ast,
                                                          const render::RenderInputs& render_inputs) {
    auto page = file_io::FileReplacement::begin(plan.html_out);
    if (!page) return forward_error(std::move(page), html_context + display(plan.html_out));
    if (auto rendered = render::render_html(final_ast, render_inputs, [&page](std::string_view piece) { page->write(piece); });
        !rendered)
        return forward_error(std::move(rendered));
    return page;
}

// The BASE AST JSON, then the FINAL AST JSON, each when asked for. Without a
// sidecar both are the text of the same tree, made once for the two files.
[[nodiscard]] Result<void> write_tree_json(const BuildPlan& plan, const ast::Document& base,
                                           const ast::Document& final_ast) {
    if (plan.base_json_out && plan.final_json_out && &final_ast == &base)
        return write_json_files(base, {*plan.base_json_out, base_json_context + display(*plan.base_json_out)},
                                {*plan.final_json_out, final_json_context + display(*plan.final_json_out)});
    if (plan.base_json_out) {
        if (auto r = write_with_context(write_json_file(*plan.base_json_out, base), base_json_context, *plan.base_json_out);
            !r)
            return forward_error(std::move(r));
    }
    if (plan.final_json_out)
        return write_with_context(write_json_file(*plan.final_json_out, final_ast), final_json_context,
                                  *plan.final_json_out);
    return {};
}

}  // namespace

Result<void> run_build_plan(const BuildPlan& plan, std::ostream& warnings) {
    auto base = read_base_ast(plan);
    if (!base) return forward_error(std::move(base));
    auto injected = apply_sidecar(plan, *base, warnings);
    if (!injected) return write_base_after_failed_sidecar(plan, *base, std::move(injected.error()));
    const ast::Document& final_ast = *injected ? **injected : *base;

    auto render_inputs = render::load_render_inputs(final_ast, plan.root_dir, render_options(plan));
    if (!render_inputs) return forward_error(std::move(render_inputs));

    std::vector<InputFileRole> inputs = source_files(plan);
    add_render_files(*render_inputs, inputs);
    std::vector<OutputFileRole> outputs;
    if (plan.base_json_out) outputs.push_back({base_json_context, "BASE AST JSON", *plan.base_json_out});
    if (plan.final_json_out) outputs.push_back({final_json_context, "FINAL AST JSON", *plan.final_json_out});
    outputs.push_back({html_context, "output HTML file", plan.html_out});
    if (auto checked = check_outputs(outputs, inputs); !checked) return forward_error(std::move(checked));

    // The page is made into its new file first and put in place last: the
    // trees' JSON files come before it in the pipeline, so they are written
    // even when the page cannot be, and their failures are reported first.
    auto page = write_page(plan, final_ast, *render_inputs);
    if (auto written = write_tree_json(plan, *base, final_ast); !written) return forward_error(std::move(written));
    if (!page) return forward_error(std::move(page));
    return write_with_context(page->commit(), html_context, plan.html_out);
}

Result<void> run_build(const BuildCommand& command, std::ostream& warnings) {
    auto plan = resolve_build_plan(command);
    if (!plan) return forward_error(std::move(plan));
    return run_build_plan(*plan, warnings);
}

Result<std::string> build_page(const BuildPlan& plan, std::ostream& warnings,
                               std::vector<std::filesystem::path>& looked_up) {
    looked_up.push_back(plan.input_file);
    if (plan.sidecar_file) looked_up.push_back(*plan.sidecar_file);
    auto base = read_base_ast(plan);
    if (!base) return forward_error(std::move(base));
    auto injected = apply_sidecar(plan, *base, warnings);
    if (!injected) return forward_error(std::move(injected));
    const ast::Document& final_ast = *injected ? **injected : *base;

    auto render_inputs = render::load_render_inputs(final_ast, plan.root_dir, render_options(plan));
    if (!render_inputs) return forward_error(std::move(render_inputs));
    for (const render::InputFile& file : render_inputs->files) looked_up.push_back(file.path);
    return render::render_html(final_ast, *render_inputs);
}

}  // namespace vellumo::cli
