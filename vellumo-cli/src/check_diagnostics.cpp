#include "check_diagnostics.hpp"

#include <charconv>
#include <string>

namespace vellumo::cli {

namespace {

// The number after `marker` in `text` ("Line 12: ..." -> 12), or nothing.
std::optional<std::size_t> number_after(std::string_view text, std::string_view marker) {
    const std::size_t at = text.find(marker);
    if (at == std::string_view::npos) return std::nullopt;
    const char* first = text.data() + at + marker.size();
    std::size_t number = 0;
    if (auto [end, error] = std::from_chars(first, text.data() + text.size(), number); error != std::errc() || end == first)
        return std::nullopt;
    return number;
}

// The message and its causes on one line.
std::string whole_message(const Error& error) {
    std::string message = error.message;
    for (const std::string& cause : error.causes) message += ": " + cause;
    return message;
}

check::Position source_place(const Error& error) {
    if (auto line = number_after(error.message, "Line ")) return {*line, 1};
    return {};
}

// A SIDECAR failure names its entry ("injection #3") or, from the YAML
// reader, its line and column.
check::Position sidecar_place(const Error& error, const check::EntryLocator& locate_entry) {
    const std::string text = whole_message(error);
    if (auto line = number_after(text, "at line ")) return {*line, number_after(text, ", column ").value_or(1)};
    if (!locate_entry) return {};
    if (auto entry = number_after(text, "injection #")) return locate_entry("injections", *entry);
    if (auto entry = number_after(text, "reclassify #")) return locate_entry("reclassify", *entry);
    return {};
}

// A rule of the format that the source breaks, rather than a file that
// cannot be read (which comes with the system's reason as its cause).
bool is_source_rule(const Error& error) {
    return error.kind == ErrorKind::source_rule || (error.kind == ErrorKind::unclassified && error.causes.empty());
}

std::string_view failure_code(const BuildFailure& failure) {
    if (failure.error.kind == ErrorKind::sandbox) return "sandbox";
    if (failure.error.kind == ErrorKind::limit) return "limit";
    switch (failure.stage) {
        case BuildStage::source: return is_source_rule(failure.error) ? "source" : "input-file";
        case BuildStage::sidecar: return "sidecar";
        case BuildStage::render_inputs: return "render-input";
        case BuildStage::page: return "page";
    }
    return "build";
}

check::Diagnostic failure_diagnostic(const BuildInputs& inputs, const BuildFailure& failure,
                                     const check::EntryLocator& locate_entry) {
    check::Diagnostic d;
    d.severity = check::Severity::error;
    d.code = failure_code(failure);
    d.message = whole_message(failure.error);
    if (failure.stage == BuildStage::sidecar && inputs.sidecar_file) {
        d.file = *inputs.sidecar_file;
        d.start = sidecar_place(failure.error, locate_entry);
        d.hint = "the Guide's list of messages says what each one means and how to fix it";
    } else {
        d.file = inputs.input_file;
        d.start = failure.stage == BuildStage::source ? source_place(failure.error) : check::Position{};
        d.hint = failure.stage == BuildStage::source ? "the parser stops at the first error: fix it and check again"
                                                     : "";
    }
    return d;
}

}  // namespace

std::vector<check::Diagnostic> build_diagnostics(const BuildInputs& inputs, const BuildResult& result,
                                                 const check::EntryLocator& locate_entry) {
    std::vector<check::Diagnostic> diagnostics;
    for (const inject::Warning& warning : result.warnings) {
        diagnostics.push_back({*inputs.sidecar_file,
                               locate_entry ? locate_entry(warning.list, warning.entry) : check::Position{},
                               std::nullopt, check::Severity::error, "sidecar-entry", warning.message,
                               "a strict build stops here; correct the entry's " + std::string(warning.key)});
    }
    if (result.failure) diagnostics.push_back(failure_diagnostic(inputs, *result.failure, locate_entry));
    return diagnostics;
}

}  // namespace vellumo::cli
