#include "check_command.hpp"

#include <algorithm>
#include <functional>
#include <ostream>

#include "check_pins.hpp"
#include "path_display.hpp"
#include "project_check.hpp"

namespace vellumo::cli {

namespace fs = std::filesystem;

namespace {

InputSelection selection_of(const CheckCommand& command) {
    return {.input = command.input, .sidecar = command.sidecar, .no_strict = true, .sandbox = command.sandbox};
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

int exit_status(const std::vector<check::Diagnostic>& diagnostics, bool deny_warnings) {
    const auto counts = [&](check::Severity severity) {
        return std::ranges::any_of(diagnostics, [&](const check::Diagnostic& d) { return d.severity == severity; });
    };
    if (counts(check::Severity::error)) return 1;
    return deny_warnings && counts(check::Severity::warning) ? 1 : 0;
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
    auto diagnostics = diagnose(*inputs, result, outline, command.pin);
    if (!diagnostics) return forward_error(std::move(diagnostics));
    const auto shown_path = path_shower();
    out << (command.format == CheckCommand::Format::json ? check::format_json(*diagnostics, shown_path)
                                                         : check::format_text(*diagnostics, shown_path))
        << std::flush;
    return exit_status(*diagnostics, command.deny_warnings);
}

}  // namespace vellumo::cli
