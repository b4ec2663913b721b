#include "project_check.hpp"

#include <optional>

#include "check_diagnostics.hpp"
#include "check_pins.hpp"
#include "embedded_sample.hpp"
#include "project_layout.hpp"

namespace vellumo::cli {

namespace {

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
    lint.sample_sidecar_text = result.failed_at(BuildStage::sidecar) ? "" : sample_file(render::settings_file);
    lint.is_sample_source = result.source.view() == sample_file(project_source_name);
    return lint;
}

// Where each SIDECAR entry is written; without an outline (a SIDECAR file
// the YAML reader cannot read) every entry is placed at the file.
check::EntryLocator entry_locator(const OutlineSource& outline_source) {
    return [outline_source](std::string_view list, std::size_t entry) -> check::Position {
        const auto outline = outline_source();
        if (!outline) return {};
        const auto& entries = list == "reclassify" ? outline->reclassify : outline->injections;
        if (entry >= entries.size()) return {};
        return {entries[entry].place.line, entries[entry].place.column};
    };
}

}  // namespace

std::shared_ptr<const inject::SidecarOutline> outline_of(const BuildResult& result) {
    if (result.sidecar_text.empty()) return nullptr;
    auto outline = inject::outline_sidecar(result.sidecar_text);
    if (!outline) return nullptr;
    return std::make_shared<const inject::SidecarOutline>(std::move(*outline));
}

OutlineSource outline_on_demand(const BuildResult& result) {
    auto kept = std::make_shared<std::optional<std::shared_ptr<const inject::SidecarOutline>>>();
    return [&result, kept] {
        if (!*kept) *kept = outline_of(result);
        return **kept;
    };
}

// Every diagnostic of one build: its failure, the SIDECAR's skipped
// entries, the lints and the pins.
Result<std::vector<check::Diagnostic>> diagnose(const BuildInputs& inputs, const BuildResult& result,
                                                const OutlineSource& outline_source, bool write_pins) {
    const check::EntryLocator locate_entry = entry_locator(outline_source);
    std::vector<check::Diagnostic> diagnostics = build_diagnostics(inputs, result, locate_entry);
    check::LintInputs lint = lint_inputs(inputs, result);
    lint.locate_entry = locate_entry;
    std::vector<check::Diagnostic> found = check::lint_project(lint);
    if (diagnostics.empty())
        diagnostics = std::move(found);  // not held twice
    else
        for (check::Diagnostic& d : found) diagnostics.push_back(std::move(d));
    const auto outline = result.base && pins_apply(write_pins, inputs) ? outline_source() : nullptr;
    if (outline) {
        auto pins = pin_diagnostics(write_pins, inputs, result, *outline);
        if (!pins) return forward_error(std::move(pins));
        for (check::Diagnostic& d : *pins) diagnostics.push_back(std::move(d));
    }
    return diagnostics;
}

Result<CheckedProject> check_project(const BuildInputs& inputs, bool write_pins) {
    BuildInputs lenient = inputs;
    lenient.strict = false;
    CheckedProject checked;
    checked.result = build_document(lenient, PageOutput::left_to_caller);
    checked.outline = outline_of(checked.result);
    auto diagnostics = diagnose(
        lenient, checked.result, [outline = checked.outline] { return outline; }, write_pins);
    if (!diagnostics) return forward_error(std::move(diagnostics));
    checked.diagnostics = std::move(*diagnostics);
    return checked;
}

}  // namespace vellumo::cli
