/*
 * Runs one build as a chain of stages that all fill the same BuildResult: the source is read and
 * parsed, then the SIDECAR is read and injected, then the render inputs are loaded, and when asked
 * the page is rendered. Each stage reads what the stage before it stored, so the first failure
 * stops the chain and keeps every earlier field. Files are recorded in `files` in the order they
 * are looked up. A file's text comes from `inputs.unsaved` when that map holds its path, else from
 * disk, opened beneath `sandbox_root` when `sources_in_sandbox` is set.
 */
#include "build_pipeline.hpp"

#include <variant>

#include "path_display.hpp"
#include "vellumo/internal/file_io.hpp"
#include "vellumo/internal/messages.hpp"
#include "vellumo/internal/open_file.hpp"
#include "vellumo/parser.hpp"

namespace vellumo::cli {

namespace {

constexpr std::string_view source_role = "input file";
constexpr std::string_view sidecar_role = "SIDECAR file";

// The source or the SIDECAR file, open. Under --sandbox a project's own files
// are opened inside the project and must have one name only; those failures
// are the sandbox's, the others are the file's and come with `read_failure`.
[[nodiscard]] Result<file_io::OpenFile> open_source(const BuildInputs& inputs, std::string_view role,
                                                    const std::filesystem::path& path,
                                                    const std::string& read_failure) {
    // Outside the sandbox the path is opened as given, and an open failure carries `read_failure`
    // as its context.
    if (!inputs.sources_in_sandbox) {
        auto file = file_io::OpenFile::open(path);
        if (!file) return forward_error(std::move(file), read_failure);
        return file;
    }
    // The path is made relative to `sandbox_root` so that `open_beneath` resolves it inside the
    // root. A path that leaves the root yields OutsideBoundary, reported as a sandbox error
    // without `read_failure`.
    file_io::BeneathOpen opened =
        file_io::open_beneath(inputs.sandbox_root, path.lexically_relative(inputs.sandbox_root));
    if (std::holds_alternative<file_io::OutsideBoundary>(opened))
        return fail(render::outside_sandbox_error(role, display(path)));
    if (auto* error = std::get_if<Error>(&opened)) return fail(std::move(*error).wrap(read_failure));
    auto& file = std::get<file_io::OpenFile>(opened);
    // A link count above one means the same file also has another name, which may lie outside the
    // project, so the file is refused.
    if (file.link_count() > 1) return fail(render::hard_linked_error(role, display(path)));
    return std::move(file);
}

// The text of the source or the SIDECAR file: the caller's unsaved text when
// it holds one, else the file's, as `Text` (a std::string, or an
// ast::SharedText that the tree keeps). The file is listed as looked up.
template <typename Text, typename ReadFile>
[[nodiscard]] Result<Text> read_text(const BuildInputs& inputs, std::string_view role,
                                     const std::filesystem::path& path, messages::Message failure,
                                     std::vector<FileLookedUp>& files, const ReadFile& read_file) {
    // The entry is pushed with `read` false before any read, so a source that cannot be opened is
    // still listed as named by the user. `read` is set only once text is in hand.
    files.push_back({std::string(role), path, false, true});
    // The lookup is by exact path, so the key must be in the same form as `input_file` or
    // `sidecar_file`.
    if (auto unsaved = inputs.unsaved.find(path); unsaved != inputs.unsaved.end()) {
        files.back().read = true;
        return Text(unsaved->second);
    }
    const std::string read_failure = messages::fill(failure, display(path));
    auto file = open_source(inputs, role, path, read_failure);
    if (!file) return forward_error(std::move(file));
    auto text = read_file(std::move(*file));
    if (!text) return forward_error(std::move(text), read_failure);
    files.back().read = true;
    return std::move(*text);
}

[[nodiscard]] Result<ast::Document> parse_source(const BuildInputs& inputs, BuildResult& result) {
    auto source =
        read_text<ast::SharedText>(inputs, source_role, inputs.input_file, messages::cli::read_input_file, result.files,
                                   [](file_io::OpenFile&& file) { return std::move(file).shared_text(); });
    if (!source) return forward_error(std::move(source));
    result.source = *source;  // shares the bytes
    return parser::parse_document(*std::move(source));
}

[[nodiscard]] Result<ast::Document> apply_sidecar(const BuildInputs& inputs, const ast::Document& base,
                                                  BuildResult& result) {
    auto sidecar =
        read_text<std::string>(inputs, sidecar_role, *inputs.sidecar_file, messages::cli::read_sidecar_file,
                               result.files, [](file_io::OpenFile&& file) { return std::move(file).text(); });
    if (!sidecar) return forward_error(std::move(sidecar));
    result.sidecar_text = std::move(*sidecar);
    // Each warning is appended to `result.warnings` as the injector reports it. Warnings given
    // before a failed injection therefore stay in the result.
    return inject::inject_sidecar(base, result.sidecar_text, inputs.strict,
                                  [&result](const inject::Warning& warning) { result.warnings.push_back(warning); });
}

render::LoadOptions render_options(const BuildInputs& inputs) {
    render::LoadOptions options{.sandbox = inputs.sandbox, .sandbox_boundary = inputs.sandbox_root};
    // The settings path is joined from `root_dir` with native separators so that it can match a
    // key in `unsaved`; an unsaved settings text replaces the file's.
    const std::filesystem::path settings =
        inputs.root_dir / std::filesystem::path(render::settings_file).make_preferred();
    if (auto unsaved = inputs.unsaved.find(settings); unsaved != inputs.unsaved.end())
        options.settings_text = unsaved->second;
    return options;
}

// Render files are listed with `named_by_user` left false, so only files that were actually read
// count among the inputs.
void list_render_files(const render::RenderInputs& render_inputs, std::vector<FileLookedUp>& files) {
    for (const render::InputFile& file : render_inputs.files)
        files.push_back({std::string(render::input_role_name(file.role)), file.path, file.read});
}

// Records the stage and the error and returns the same result, which the caller moves out. Every
// field filled before the failure is kept.
BuildResult& stop(BuildResult& result, BuildStage stage, Error error) {
    result.failure = BuildFailure{stage, std::move(error)};
    return result;
}

}  // namespace

const ast::Document* BuildResult::final_tree() const {
    // Without a SIDECAR this is the address of `base` itself, so callers can compare addresses to
    // learn that the two trees are one.
    if (injected) return &*injected;
    return base ? &*base : nullptr;
}

BuildResult build_document(const BuildInputs& inputs, PageOutput page_output) {
    BuildResult result;
    auto base = parse_source(inputs, result);
    if (!base) return std::move(stop(result, BuildStage::source, std::move(base.error())));
    result.base = std::move(*base);

    if (inputs.sidecar_file) {
        auto injected = apply_sidecar(inputs, *result.base, result);
        if (!injected) return std::move(stop(result, BuildStage::sidecar, std::move(injected.error())));
        result.injected = std::move(*injected);
    }

    // The render inputs are loaded for the FINAL tree, so files that the SIDECAR's changes refer
    // to are the ones read.
    auto render_inputs = render::load_render_inputs(*result.final_tree(), inputs.root_dir, render_options(inputs));
    if (!render_inputs) return std::move(stop(result, BuildStage::render_inputs, std::move(render_inputs.error())));
    list_render_files(*render_inputs, result.files);
    result.render_inputs = std::move(*render_inputs);

    // With `left_to_caller`, `page` and `sections` stay empty, and the caller renders through
    // `render_page`.
    if (page_output == PageOutput::in_memory) {
        auto page = render::render_html(*result.final_tree(), *result.render_inputs, result.sections);
        if (!page) return std::move(stop(result, BuildStage::page, std::move(page.error())));
        result.page = std::move(*page);
    }
    return result;
}

// Needs a result that got past the render inputs stage, because it dereferences `final_tree()` and
// `render_inputs` unchecked.
Result<void> render_page(const BuildResult& result, const std::function<void(std::string_view)>& out) {
    return render::render_html(*result.final_tree(), *result.render_inputs, out);
}

// For example, messages "a" and "b" give the prefix, "a", a newline, the prefix, "b" and a
// newline; no warnings give "".
std::string warning_lines(const std::vector<inject::Warning>& warnings) {
    std::string lines;
    for (const inject::Warning& warning : warnings)
        lines += std::string(messages::inject::warning_prefix) + warning.message + "\n";
    return lines;
}

}  // namespace vellumo::cli
