#include "build_pipeline.hpp"

#include "path_display.hpp"
#include "vellumo/ast/json_writer.hpp"
#include "vellumo/file_io.hpp"
#include "vellumo/inject/inject_sidecar.hpp"
#include "vellumo/parser/parse_document.hpp"
#include "vellumo/render/render_html.hpp"

namespace vellumo::cli {

namespace {

Result<void> write_output(const std::filesystem::path& path, std::string_view bytes, std::string context) {
    auto written = file_io::write_bytes(path, bytes);
    if (!written) return fail(std::move(written.error()).wrap(std::move(context) + display(path)));
    return {};
}

// Without a sidecar the FINAL AST equals the BASE AST; the BASE tree is not
// used afterwards, so it is handed over instead of copied.
Result<ast::Document> make_final_ast(const BuildPlan& plan, ast::Document base, std::ostream& warnings) {
    if (!plan.sidecar_file) return base;
    auto sidecar = file_io::read_text(*plan.sidecar_file);
    if (!sidecar) return fail(std::move(sidecar.error()).wrap("failed to read SIDECAR file: " + display(*plan.sidecar_file)));
    return inject::inject_sidecar(base, *sidecar, plan.strict, warnings);
}

}  // namespace

Result<void> run_build_plan(const BuildPlan& plan, std::ostream& warnings) {
    // The source is read into a text with room for the outputs (the JSON texts
    // and the page each take about three times its size). Once parsed, that
    // text holds each output in turn, so every output reuses memory already
    // touched instead of touching fresh memory of the same size.
    constexpr std::size_t output_room = 6;
    auto source = file_io::read_text(plan.input_file, output_room);
    if (!source) return fail(std::move(source.error()).wrap("failed to read input file: " + display(plan.input_file)));

    auto base = parser::parse_document(*source);
    if (!base) return fail(std::move(base.error()));
    std::string output = std::move(*source);
    output.clear();

    if (plan.base_json_out) {
        ast::to_json(*base, output);
        if (auto r = write_output(*plan.base_json_out, output, "failed to write BASE AST JSON: "); !r) return r;
    }

    auto final_ast = make_final_ast(plan, std::move(*base), warnings);
    if (!final_ast) return fail(std::move(final_ast.error()));

    if (plan.final_json_out) {
        // Without a sidecar the FINAL tree is the BASE tree, whose text is
        // already in `output`.
        const bool base_text_written = plan.base_json_out && !plan.sidecar_file;
        if (!base_text_written) ast::to_json(*final_ast, output);
        if (auto r = write_output(*plan.final_json_out, output, "failed to write FINAL AST JSON: "); !r) return r;
    }

    render::render_html(*final_ast, plan.root_dir, output);
    return write_output(plan.html_out, output, "failed to write output HTML file: ");
}

Result<void> run_build(const BuildCommand& command, std::ostream& warnings) {
    auto plan = resolve_build_plan(command);
    if (!plan) return fail(std::move(plan.error()));
    return run_build_plan(*plan, warnings);
}

}  // namespace vellumo::cli
