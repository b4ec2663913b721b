#include "run.hpp"

#include <new>
#include <ostream>

#include "build_command.hpp"
#include "check_command.hpp"
#include "init_command.hpp"
#include "lsp/lsp_command.hpp"
#include "parse_command.hpp"
#include "serve/serve_command.hpp"
#include "vellumo/internal/messages.hpp"

namespace vellumo::cli {

namespace {

struct Dispatch {
    std::ostream& out;
    std::ostream& warnings;
    int& exit_status;
    [[nodiscard]] Result<void> operator()(const ParseCommand& c) const { return run_parse(c); }
    [[nodiscard]] Result<void> operator()(const BuildCommand& c) const { return run_build(c, warnings); }
    [[nodiscard]] Result<void> operator()(const InitCommand& c) const { return run_init(c); }
    [[nodiscard]] Result<void> operator()(const ServeCommand& c) const { return run_serve(c, out, warnings); }
    [[nodiscard]] Result<void> operator()(const CheckCommand& c) const { return with_status(run_check(c, out)); }
    [[nodiscard]] Result<void> operator()(const LspCommand& c) const { return with_status(run_lsp(c, out)); }

    // A command that gives its own exit status.
    [[nodiscard]] Result<void> with_status(Result<int> status) const {
        if (!status) return forward_error(std::move(status));
        exit_status = *status;
        return {};
    }
};

// Stages report every failure as a value except running out of memory, which
// only the allocator can notice; it ends the run with a report like any other.
[[nodiscard]] Result<void> run_command(const Command& command, std::ostream& out, std::ostream& warnings,
                                       int& exit_status) {
    try {
        return std::visit(Dispatch{out, warnings, exit_status}, command);
    } catch (const std::bad_alloc&) {
        return fail(ErrorKind::limit, messages::cli::out_of_memory);
    }
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const CommandLine command_line = parse_command_line(args, out, err);
    if (!command_line.command) return command_line.exit_status;

    int exit_status = 0;
    const Result<void> result = run_command(*command_line.command, out, err, exit_status);
    if (result) return exit_status;
    err << format_error_report(result.error()) << std::flush;
    return 1;
}

}  // namespace vellumo::cli
