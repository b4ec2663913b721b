#include "check_command.hpp"

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>

#include "build_pipeline.hpp"
#include "check_diagnostics.hpp"
#include "check_pins.hpp"
#include "embedded_sample.hpp"
#include "path_display.hpp"
#include "vellumo/check.hpp"
#include "vellumo/sidecar_outline.hpp"

namespace vellumo::cli {

namespace fs = std::filesystem;

namespace {

InputSelection selection_of(const CheckCommand& command) {
    return {.input = command.input, .sidecar = command.sidecar, .no_strict = true, .sandbox = command.sandbox};
}

// A sample project's file by its path from the project directory, or "".
std::string_view sample_file(std::string_view path) {
    const auto find = [&](const EmbeddedDir& dir, const auto& self) -> std::string_view {
        for (const EmbeddedEntry& entry : dir.entries) {
            if (entry.file && entry.file->path == path) return entry.file->contents;
            if (entry.dir && path.starts_with(entry.dir->path)) {
                if (auto found = self(*entry.dir, self); !found.empty()) return found;
            }
        }
        return {};
    };
    return find(sample_project(), find);
}

// Paths below the current directory are shown relative to it, as compilers
// show them, others whole.
std::function<std::string(const fs::path&)> path_shower() {
    std::error_code ec;
    fs::path here = fs::current_path(ec);
    if (ec) here.clear();
    return [here = std::move(here)](const fs::path& path) {
        if (!here.empty()) {
            const fs::path relative = path.lexically_proximate(here);
            if (!relative.empty() && *relative.begin() != "..") return display(relative);
        }
        return display(path);
    };
}

check::LintInputs lint_inputs(const BuildInputs& inputs, const BuildResult& result) {
    check::LintInputs lint;
    lint.source_file = inputs.input_file;
    lint.source = result.source.view();
    lint.base = result.base ? &*result.base : nullptr;
    // The FINAL tree only when the SIDECAR applied: otherwise it would be
    // the BASE tree, whose injections are missing.
    if (!result.failed_at(BuildStage::sidecar)) lint.final_tree = result.final_tree();
    lint.sidecar_file = inputs.sidecar_file;
    lint.sidecar_text = result.sidecar_text;
    lint.render_inputs = result.render_inputs ? &*result.render_inputs : nullptr;
    lint.sample_sidecar_text = result.failed_at(BuildStage::sidecar) ? "" : sample_file("SIDECAR/sidecar.yaml");
    lint.is_sample_source = result.source.view() == sample_file("input.vlm");
    return lint;
}

// Where each SIDECAR entry is written; without an outline (a SIDECAR file
// the YAML reader cannot read) every entry is placed at the file.
check::EntryLocator entry_locator(std::shared_ptr<const inject::SidecarOutline> outline) {
    if (!outline) return {};
    return [outline](std::string_view list, std::size_t entry) -> check::Position {
        const auto& entries = list == "reclassify" ? outline->reclassify : outline->injections;
        if (entry >= entries.size()) return {};
        return {entries[entry].place.line, entries[entry].place.column};
    };
}

std::shared_ptr<const inject::SidecarOutline> outline_of(const BuildResult& result) {
    if (result.sidecar_text.empty()) return nullptr;
    auto outline = inject::outline_sidecar(result.sidecar_text);
    if (!outline) return nullptr;
    return std::make_shared<const inject::SidecarOutline>(std::move(*outline));
}

int exit_status(const std::vector<check::Diagnostic>& diagnostics, bool deny_warnings) {
    const auto counts = [&](check::Severity severity) {
        return std::ranges::any_of(diagnostics, [&](const check::Diagnostic& d) { return d.severity == severity; });
    };
    if (counts(check::Severity::error)) return 1;
    return deny_warnings && counts(check::Severity::warning) ? 1 : 0;
}

// Every diagnostic of one build: its failure, the SIDECAR's skipped
// entries, the lints and the pins.
[[nodiscard]] Result<std::vector<check::Diagnostic>> diagnose(const CheckCommand& command, const BuildInputs& inputs,
                                                             const BuildResult& result,
                                                             const std::shared_ptr<const inject::SidecarOutline>& outline) {
    const check::EntryLocator locate_entry = entry_locator(outline);
    std::vector<check::Diagnostic> diagnostics = build_diagnostics(inputs, result, locate_entry);
    check::LintInputs lint = lint_inputs(inputs, result);
    lint.locate_entry = locate_entry;
    for (check::Diagnostic& d : check::lint_project(lint)) diagnostics.push_back(std::move(d));
    if (outline && result.base) {
        auto pins = pin_diagnostics(command, inputs, result, *outline);
        if (!pins) return forward_error(std::move(pins));
        for (check::Diagnostic& d : *pins) diagnostics.push_back(std::move(d));
    }
    return diagnostics;
}

}  // namespace

Result<int> run_check(const CheckCommand& command, std::ostream& out) {
    auto inputs = resolve_build_inputs(selection_of(command));
    if (!inputs) return forward_error(std::move(inputs));
    BuildResult result = build_document(*inputs, PageOutput::left_to_caller);
    auto outline = outline_of(result);

    // --fix moves the entries back under their text; what is left is then
    // reported from the fixed SIDECAR file.
    if (command.fix && outline && result.base) {
        auto fixed = fix_moved_entries(*inputs, result, *outline);
        if (!fixed) return forward_error(std::move(fixed));
        if (*fixed) {
            result = build_document(*inputs, PageOutput::left_to_caller);
            outline = outline_of(result);
        }
    }
    auto diagnostics = diagnose(command, *inputs, result, outline);
    if (!diagnostics) return forward_error(std::move(diagnostics));
    const auto shown_path = path_shower();
    out << (command.format == CheckCommand::Format::json ? check::format_json(*diagnostics, shown_path)
                                                         : check::format_text(*diagnostics, shown_path))
        << std::flush;
    return exit_status(*diagnostics, command.deny_warnings);
}

}  // namespace vellumo::cli
