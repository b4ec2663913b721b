#include "run.hpp"

#include <ostream>

#include "build_pipeline.hpp"
#include "init_command.hpp"
#include "parse_command.hpp"

namespace vellumo::cli {

namespace {

struct Dispatch {
    std::ostream& warnings;
    Result<void> operator()(const ParseCommand& c) const { return run_parse(c); }
    Result<void> operator()(const BuildCommand& c) const { return run_build(c, warnings); }
    Result<void> operator()(const InitCommand& c) const { return run_init(c); }
};

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const CommandLine command_line = parse_command_line(args, out, err);
    if (!command_line.command) return command_line.exit_status;

    const Result<void> result = std::visit(Dispatch{err}, *command_line.command);
    if (result) return 0;
    err << format_error_report(result.error()) << std::flush;
    return 1;
}

}  // namespace vellumo::cli
