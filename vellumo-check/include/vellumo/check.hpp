#pragma once

// The diagnostics engine behind `vellumo-cli check` (and the editor
// integration): every problem of a project that can be found in one run,
// each placed at its file, line and column, with a stable code and a hint.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vellumo/ast/document.hpp"
#include "vellumo/render.hpp"

namespace vellumo::check {

enum class Severity { error, warning, note };

// "error", "warning", "note".
std::string_view severity_name(Severity severity);

// Every code a diagnostic may have, each documented in the Guide.
std::span<const std::string_view> diagnostic_codes();

// A place in a text file: 1-based line and column, the column counted in
// characters (code points). Line 0 means the file as a whole.
struct Position {
    std::size_t line = 0;
    std::size_t column = 0;
    friend bool operator==(const Position&, const Position&) = default;
};

struct Diagnostic {
    std::filesystem::path file;
    Position start;
    std::optional<Position> end;
    Severity severity = Severity::warning;
    std::string code;     // stable: "bold-first-line", "csv-cells", "pin-moved", ...
    std::string message;  // what is wrong
    std::string hint;     // how to fix it; may be empty
    friend bool operator==(const Diagnostic&, const Diagnostic&) = default;
};

// Where a SIDECAR entry starts in its file: `list` is "reclassify" or
// "injections", `entry` its position in the list from 0. Line 0 when unknown.
using EntryLocator = std::function<Position(std::string_view list, std::size_t entry)>;

// What the lints look at: the outcome of one build of a project.
struct LintInputs {
    std::filesystem::path source_file{};
    std::string_view source{};            // the text the BASE tree's texts are parts of
    const ast::Document* base = nullptr;  // null when the source failed
    const ast::Document* final_tree = nullptr;
    std::optional<std::filesystem::path> sidecar_file{};
    std::string_view sidecar_text{};
    const render::RenderInputs* render_inputs = nullptr;  // null when they could not be read
    EntryLocator locate_entry{};                          // may be empty: every entry at line 0
    std::string_view sample_sidecar_text{};               // the sample project's SIDECAR file, for `sample-entry`
    bool is_sample_source = false;                        // the source is the sample's own: its entries belong there
};

// Every lint's findings, in file order within each lint, lints in a fixed order.
[[nodiscard]] std::vector<Diagnostic> lint_project(const LintInputs& inputs);

// The lints one by one (lint_project runs them all).
[[nodiscard]] std::vector<Diagnostic> lint_paragraphs(const LintInputs& inputs);
[[nodiscard]] std::vector<Diagnostic> lint_tables(const LintInputs& inputs);
[[nodiscard]] std::vector<Diagnostic> lint_render_inputs(const LintInputs& inputs);
[[nodiscard]] std::vector<Diagnostic> lint_sample_entries(const LintInputs& inputs);

// How a report shows a diagnostic's file.
using PathShower = std::function<std::string(const std::filesystem::path&)>;

// The compiler form, one diagnostic per line and its hint below:
// "input.vlm:12:1: warning: MESSAGE [CODE]" then "  hint: HINT". Paths are
// shown by `show_path`.
[[nodiscard]] std::string format_text(const std::vector<Diagnostic>& diagnostics, const PathShower& show_path);

// One JSON array of objects with the fields file, line, column, end_line,
// end_column (null when unknown), severity, code, message and hint.
[[nodiscard]] std::string format_json(const std::vector<Diagnostic>& diagnostics, const PathShower& show_path);

// The same reports handed to `sink` in pieces, in order, so that a long
// report is never held whole.
using ReportSink = std::function<void(std::string_view)>;
void write_text(const std::vector<Diagnostic>& diagnostics, const PathShower& show_path, const ReportSink& sink);
void write_json(const std::vector<Diagnostic>& diagnostics, const PathShower& show_path, const ReportSink& sink);

}  // namespace vellumo::check
