#pragma once

// The command definitions of vellumo-cli and the parsed forms of its commands.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "version.hpp"  // program_version

namespace vellumo::cli {

inline constexpr const char* program_name = "vellumo-cli";

struct ParseCommand {
    std::filesystem::path input;
    std::filesystem::path o;
};

struct BuildCommand {
    std::filesystem::path input;
    std::optional<std::filesystem::path> sidecar;
    std::optional<std::filesystem::path> o;
    std::optional<std::filesystem::path> base_json;
    std::optional<std::filesystem::path> final_json;
    bool no_strict = false;
    bool sandbox = false;  // read templates, style sheets, settings and images only inside the render root
};

// `serve`: builds the page like `build` (no output paths) and serves it with
// live reload on HOST:PORT.
struct ServeCommand {
    std::filesystem::path input = ".";
    std::optional<std::filesystem::path> sidecar;
    bool no_strict = false;
    bool sandbox = false;
    std::string host = "127.0.0.1";
    int port = 8000;                         // 0: any free port
    std::vector<std::string> allowed_hosts;  // names answered besides IP addresses and localhost
};

// `check`: builds like `build` without writing the page or the trees, and
// reports every problem it finds.
struct CheckCommand {
    enum class Format { text, json };
    std::filesystem::path input = ".";
    std::optional<std::filesystem::path> sidecar;
    Format format = Format::text;
    bool deny_warnings = false;
    bool sandbox = false;
    bool pin = false;  // record where each injection stands
    bool fix = false;  // move injections whose text moved back under it
};

// `lsp`: the language server for editors, over standard input and output.
struct LspCommand {
    bool sandbox = false;
};

struct InitCommand {
    std::filesystem::path path;
    bool force = false;
    bool minimal = false;  // the minimal project and its theme instead of the sample
};

using Command = std::variant<ParseCommand, BuildCommand, InitCommand, ServeCommand, CheckCommand, LspCommand>;

// Either a command to run, or the exit status of a run that ended in the
// argument parser (help or version printed: 0; usage error: 2).
struct CommandLine {
    std::optional<Command> command;
    int exit_status = 0;
};

// Parses the arguments (without the program name). Help and version go to
// `out`; usage errors, and the help when there are no arguments at all, go to `err`.
CommandLine parse_command_line(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vellumo::cli
