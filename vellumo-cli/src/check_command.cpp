#include "check_command.hpp"

#include <algorithm>
#include <functional>
#include <optional>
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
    // The last path and how it is shown: a report names the same file over and over.
    return [here = std::move(here), last = std::optional<fs::path>(),
            last_shown = std::string()](const fs::path& path) mutable {
        if (last && path.native() == last->native()) return last_shown;
        last_shown = display(path);
        if (!here.empty()) {
            const fs::path relative = path.lexically_proximate(here);
            if (!relative.empty() && *relative.begin() != "..") last_shown = display(relative);
        }
        last = path;
        return last_shown;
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

    // --fix moves the entries back under their text; what is left is then
    // reported from the fixed SIDECAR file.
    if (command.fix && result.base) {
        if (const auto outline = outline_of(result)) {
            auto fixed = fix_moved_entries(*inputs, result, *outline);
            if (!fixed) return forward_error(std::move(fixed));
            if (*fixed) result = build_document(*inputs, PageOutput::left_to_caller);
        }
    }
    auto diagnostics = diagnose(*inputs, result, outline_on_demand(result), command.pin);
    if (!diagnostics) return forward_error(std::move(diagnostics));
    const auto shown_path = path_shower();
    const auto write = command.format == CheckCommand::Format::json ? &check::write_json : &check::write_text;
    write(*diagnostics, shown_path,
          [&out](std::string_view piece) { out.write(piece.data(), static_cast<std::streamsize>(piece.size())); });
    out << std::flush;
    return exit_status(*diagnostics, command.deny_warnings);
}

}  // namespace vellumo::cli
