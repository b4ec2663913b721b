#pragma once

// The one build pipeline that every command shares: the source parsed into
// the BASE tree, the SIDECAR applied to give the FINAL tree, the files the
// page needs read, and the page rendered. `build` writes the result, `serve`
// serves it, `check` reports on it. Nothing here writes a file or prints.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "build_plan.hpp"
#include "vellumo/ast/document.hpp"
#include "vellumo/error.hpp"
#include "vellumo/inject.hpp"
#include "vellumo/render.hpp"

namespace vellumo::cli {

// Where a build stopped.
enum class BuildStage {
    source,         // reading or parsing the source
    sidecar,        // reading or applying the SIDECAR file
    render_inputs,  // reading the templates, style sheets and images
    page,           // rendering the page
};

struct BuildFailure {
    BuildStage stage = BuildStage::source;
    Error error;
};

// A file that the build read, or looked for and did not find or could not use.
struct FileLookedUp {
    std::string role;  // "input file", "SIDECAR file", "template", ...
    std::filesystem::path path;
    bool read = false;
    bool named_by_user = false;  // the source or the SIDECAR file, rather than a file the page refers to
};

struct BuildResult {
    ast::SharedText source;                 // the source's text, which the BASE tree's texts are parts of
    std::string sidecar_text;               // the SIDECAR file's text, once read
    std::optional<ast::Document> base;      // the BASE tree, once the source is parsed
    std::optional<ast::Document> injected;  // the FINAL tree, when there is a SIDECAR file
    std::optional<render::RenderInputs> render_inputs;
    std::optional<std::string> page;            // when built in memory
    std::vector<render::SectionSpan> sections;  // where the sections' elements lie in `page`
    std::vector<FileLookedUp> files;            // in the order they were looked for
    std::vector<inject::Warning> warnings;
    std::optional<BuildFailure> failure;

    // The FINAL tree: the injected one, or the BASE tree itself when there is
    // no SIDECAR file (no copy is made); null before the BASE tree exists.
    [[nodiscard]] const ast::Document* final_tree() const;
    [[nodiscard]] bool failed_at(BuildStage stage) const { return failure && failure->stage == stage; }
};

// Whether build_document renders the page into the result or leaves it to
// the caller (render_page), who may stream it elsewhere.
enum class PageOutput { in_memory, left_to_caller };

// Runs the pipeline up to the first failure, which the result then holds
// with everything built before it.
[[nodiscard]] BuildResult build_document(const BuildInputs& inputs, PageOutput page_output);

// Renders the page of a result whose trees and render inputs are complete,
// handing it to `out` in pieces; on failure the pieces are no page.
[[nodiscard]] Result<void> render_page(const BuildResult& result, const std::function<void(std::string_view)>& out);

// The warning lines `build` prints for the injector's warnings: "WARN: " and
// the message, one line each.
[[nodiscard]] std::string warning_lines(const std::vector<inject::Warning>& warnings);

}  // namespace vellumo::cli
