#include "check_diagnostics.hpp"

#include <algorithm>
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
    if (auto [end, error] = std::from_chars(first, text.data() + text.size(), number);
        error != std::errc() || end == first)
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
        d.hint =
            failure.stage == BuildStage::source ? "the parser stops at the first error: fix it and check again" : "";
    }
    return d;
}

check::Diagnostic entry_diagnostic(const BuildInputs& inputs, const inject::EntryFailure& failure,
                                   const check::EntryLocator& locate_entry) {
    return {*inputs.sidecar_file,
            locate_entry ? locate_entry(failure.list, failure.entry) : check::Position{},
            std::nullopt,
            check::Severity::error,
            "sidecar-entry",
            whole_message(failure.error),
            "a strict build stops at this entry; the Guide's list of messages says how to fix it"};
}

// Whether the lenient build met a problem of some entry: it warned, or it
// stopped at an entry that fails even leniently. A build that did neither
// applied every entry as a strict one does, so none would fail.
bool met_entry_problems(const BuildInputs& inputs, const BuildResult& result) {
    if (!inputs.sidecar_file || !result.base) return false;
    return !result.warnings.empty() || result.failed_at(BuildStage::sidecar);
}

// Every entry that a strict build could stop at, each with the error that
// build prints for it, found by applying the SIDECAR again with every entry
// strict and none stopping the rest. Nothing when the SIDECAR cannot be read
// at all: the build's own failure says so.
std::vector<inject::EntryFailure> strict_entry_failures(const BuildResult& result) {
    std::vector<inject::EntryFailure> failures;
    auto applied =
        inject::inject_sidecar_collecting(*result.base, result.sidecar_text,
                                          [&failures](const inject::EntryFailure& f) { failures.push_back(f); });
    if (!applied) return {};
    return failures;
}

}  // namespace

std::vector<check::Diagnostic> build_diagnostics(const BuildInputs& inputs, const BuildResult& result,
                                                 const check::EntryLocator& locate_entry) {
    std::vector<check::Diagnostic> diagnostics;
    std::vector<inject::EntryFailure> failures;
    if (met_entry_problems(inputs, result)) failures = strict_entry_failures(result);
    for (const inject::EntryFailure& failure : failures)
        diagnostics.push_back(entry_diagnostic(inputs, failure, locate_entry));
    // A build that stopped at an entry has its failure among the entries'.
    const bool stopped_at_entry =
        result.failed_at(BuildStage::sidecar) &&
        std::ranges::any_of(failures, [&](const inject::EntryFailure& f) { return f.error == result.failure->error; });
    if (result.failure && !stopped_at_entry)
        diagnostics.push_back(failure_diagnostic(inputs, *result.failure, locate_entry));
    return diagnostics;
}

}  // namespace vellumo::cli
