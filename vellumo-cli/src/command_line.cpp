#include "command_line.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <ostream>

#include "serve/http/host_policy.hpp"
#include "vellumo/internal/file_io.hpp"
#include "vellumo/internal/messages.hpp"

namespace vellumo::cli {

namespace {

constexpr const char* build_about = "Build HTML from TEXT input, optionally via SIDECAR injection";
constexpr const char* build_long_about =
    "Build HTML from TEXT input, optionally via SIDECAR injection\n"
    "\n"
    "Two usage styles: 1) File mode: vellumo-cli build input.vlm --sidecar SIDECAR/sidecar.yaml -o out.html\n"
    "\n"
    "2) Project directory mode: vellumo-cli build ./MyProject\n"
    "\n"
    "In project mode the CLI expects: input.vlm SIDECAR/sidecar.yaml (optional)\n"
    "\n"
    "And writes: <project_name>.base_ast.json <project_name>.final_ast.json <project_name>.html";

constexpr const char* serve_about = "Serve a live preview of the page, rebuilt on every change";
constexpr const char* serve_footer =
    "Builds the page as `build` does, without writing any file, and serves it at http://HOST:PORT/.\n"
    "The page is rebuilt whenever the source, the SIDECAR or any file the last build read or looked for\n"
    "changes; open pages reload in place and keep their scroll position. A failed build is shown above\n"
    "the last good page until the next build succeeds. Stop with Ctrl-C.";

constexpr const char* check_about = "Report every problem of a project without writing anything";
constexpr const char* check_footer =
    "Builds the page as `build` does, without writing it, and reports the source's first error, every SIDECAR\n"
    "problem, every file the page falls back from, and the hazards the lints find, one per line as\n"
    "FILE:LINE:COLUMN: SEVERITY: MESSAGE [CODE] with a hint below. Exit status: 0 without errors, 1 with an\n"
    "error (or a warning under --deny-warnings), 2 for a usage error.";

constexpr const char* lsp_about = "Run the language server for editors over standard input and output";
constexpr const char* lsp_footer =
    "Speaks the Language Server Protocol: an editor starts it and gets, as the writer types, what `check`\n"
    "reports under the lines it is about, the sections as symbols, folding, going from a SIDECAR target to its\n"
    "heading, hovers, completion in the SIDECAR file, formatting and quick fixes. See the Guide's chapter on\n"
    "editors for each editor's set-up.";

// Raw argument values, UTF-8; paths are taken exactly as typed.
struct Values {
    std::string parse_input, parse_o;
    std::string build_input, build_sidecar, build_o, build_base_json, build_final_json;
    bool build_no_strict = false;
    bool build_sandbox = false;
    std::string serve_input = ".", serve_sidecar, serve_host = "127.0.0.1";
    int serve_port = 8000;
    std::vector<std::string> serve_allowed_hosts;
    bool serve_no_strict = false;
    bool serve_sandbox = false;
    std::string check_input = ".", check_sidecar, check_format = "text";
    bool check_deny_warnings = false;
    bool check_sandbox = false;
    bool check_pin = false;
    bool check_fix = false;
    bool lsp_sandbox = false;
    bool lsp_stdio = false;
    std::string init_path;
    bool init_force = false;
    bool init_minimal = false;
    std::string help_topic;
};

CLI::Option* value_option(CLI::App& app, const std::string& name, std::string& target, const std::string& value_name,
                          const std::string& help) {
    return app.add_option(name, target, help)->option_text(value_name);
}

struct Definition {
    CLI::App app{"Vellumo command line interface", program_name};
    CLI::App* parse = nullptr;
    CLI::App* build = nullptr;
    CLI::App* init = nullptr;
    CLI::App* serve = nullptr;
    CLI::App* check = nullptr;
    CLI::App* lsp = nullptr;
    CLI::App* help = nullptr;
    CLI::Option* build_sidecar = nullptr;
    CLI::Option* build_o = nullptr;
    CLI::Option* build_base_json = nullptr;
    CLI::Option* build_final_json = nullptr;
    CLI::Option* serve_sidecar = nullptr;
    CLI::Option* check_sidecar = nullptr;

    void define_check(Values& v);
    void define_lsp(Values& v);

    explicit Definition(Values& v) {
        app.set_version_flag("-V,--version", program_version);
        app.require_subcommand(1);

        parse = app.add_subcommand("parse", "Parse TEXT input into BASE AST JSON");
        value_option(*parse, "input", v.parse_input, "INPUT", "Input TEXT file")->required();
        value_option(*parse, "-o,--o", v.parse_o, "O", "Output JSON file")->required();

        build = app.add_subcommand("build", build_about);
        // -h gives the short help, --help the long one with both usage styles.
        build->set_help_flag("-h", "Print help (see more with '--help')");
        build
            ->add_flag_callback(
                "--help",
                [this] {
                    build->description(build_long_about);
                    throw CLI::CallForHelp();
                },
                "Print help")
            ->trigger_on_parse();
        value_option(*build, "input", v.build_input, "INPUT", "Input TEXT file or project directory")->required();
        build_sidecar = value_option(*build, "--sidecar", v.build_sidecar, "SIDECAR", "Optional SIDECAR YAML file");
        build_o = value_option(*build, "-o,--o", v.build_o, "O", "Output HTML file");
        build_base_json =
            value_option(*build, "--base-json", v.build_base_json, "BASE_JSON", "Optional BASE AST JSON output path");
        build_final_json = value_option(*build, "--final-json", v.build_final_json, "FINAL_JSON",
                                        "Optional FINAL AST JSON output path");
        build->add_flag("--no-strict", v.build_no_strict, std::string("Disable strict SIDECAR merge checks"));
        build->add_flag("--sandbox", v.build_sandbox,
                        std::string(
                            "Only read the files the page is made from inside the project you named (see the Guide)"));

        init = app.add_subcommand("init", "Create a new sample Vellumo project from embedded assets");
        value_option(*init, "path", v.init_path, "PATH", "Target directory to create")->required();
        init->add_flag("--force", v.init_force, std::string("Overwrite existing files if needed"));
        init->add_flag("--minimal", v.init_minimal,
                       std::string("Write an empty project with an accessible theme instead of the sample"));

        serve = app.add_subcommand("serve", serve_about);
        serve->footer(serve_footer);
        value_option(*serve, "input", v.serve_input, "INPUT",
                     "Input TEXT file or project directory (default: the current directory)");
        serve_sidecar = value_option(*serve, "--sidecar", v.serve_sidecar, "SIDECAR", "Optional SIDECAR YAML file");
        serve->add_flag("--no-strict", v.serve_no_strict, std::string("Disable strict SIDECAR merge checks"));
        serve->add_flag("--sandbox", v.serve_sandbox,
                        std::string(
                            "Only read the files the page is made from inside the project you named (see the Guide)"));
        serve->add_option("--port", v.serve_port, "Port to listen on; 0 takes a free port (default: 8000)")
            ->option_text("PORT")
            ->check(CLI::Range(0, 65535));
        value_option(*serve, "--host", v.serve_host, "HOST", "Address to listen on (default: 127.0.0.1)")
            ->check(
                CLI::Validator([](const std::string&
                                      host) { return host.empty() ? std::string("the host must not be empty") : ""; },
                               "", "non-empty"));
        serve
            ->add_option("--allow-host", v.serve_allowed_hosts,
                         "Also answer requests for this host name (repeatable; IP addresses and localhost always)")
            ->option_text("NAME")
            ->expected(1)
            ->allow_extra_args(false)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
            ->check(CLI::Validator(
                [](const std::string& name) {
                    return serve::http::is_host_name(name)
                               ? std::string()
                               : "not a host name (letters, digits, '-', '_', '.'): " + name;
                },
                "", "host name"));

        define_check(v);
        define_lsp(v);

        help = app.add_subcommand("help", "Print this message or the help of the given subcommand");
        value_option(*help, "subcommand", v.help_topic, "SUBCOMMAND", "The subcommand whose help to print");
    }
};

void Definition::define_check(Values& v) {
    check = app.add_subcommand("check", check_about);
    check->footer(check_footer);
    value_option(*check, "input", v.check_input, "INPUT",
                 "Input TEXT file or project directory (default: the current directory)");
    check_sidecar = value_option(*check, "--sidecar", v.check_sidecar, "SIDECAR", "Optional SIDECAR YAML file");
    value_option(*check, "--format", v.check_format, "FORMAT", "text (default) or json")
        ->check(CLI::IsMember({"text", "json"}));
    check->add_flag("--deny-warnings", v.check_deny_warnings, std::string("Exit with status 1 on a warning too"));
    check->add_flag("--sandbox", v.check_sandbox,
                    std::string(
                        "Only read the files the page is made from inside the project you named (see the Guide)"));
    check->add_flag("--pin", v.check_pin,
                    std::string("Record the text each injection stands at in SIDECAR/placements.lock"));
    check->add_flag("--fix", v.check_fix,
                    std::string("Move injections whose text moved back under it (rewrites only their positions)"));
}

void Definition::define_lsp(Values& v) {
    lsp = app.add_subcommand("lsp", lsp_about);
    lsp->footer(lsp_footer);
    lsp->add_flag("--stdio", v.lsp_stdio,
                  std::string("Talk over standard input and output (the only way; for clients that pass it)"));
    lsp->add_flag("--sandbox", v.lsp_sandbox,
                  std::string("Only read the files the page is made from inside each project (see the Guide)"));
}

std::optional<std::filesystem::path> optional_path(const CLI::Option* option, const std::string& value) {
    if (option->count() == 0) return std::nullopt;
    return file_io::path_from_utf8(value);
}

// The program's own help. App::help() would give the help of the subcommand
// that was parsed (`help` itself), so the formatter is asked directly.
std::string program_help(const Definition& d) {
    return d.app.get_formatter()->make_help(&d.app, program_name, CLI::AppFormatMode::Normal);
}

// The `help` subcommand: the help of a named subcommand, or of the program.
CommandLine print_help_topic(const Definition& d, const std::string& topic, std::ostream& out, std::ostream& err) {
    if (topic.empty()) {
        out << program_help(d);
        return {std::nullopt, 0};
    }
    for (const CLI::App* sub : {d.parse, d.build, d.init, d.serve, d.check, d.lsp, d.help}) {
        if (sub->get_name() == topic) {
            out << sub->help(program_name);
            return {std::nullopt, 0};
        }
    }
    err << messages::fill(messages::cli::unknown_subcommand, topic) << '\n' << program_help(d);
    return {std::nullopt, 2};
}

// The long names of every flag (an option that takes no value) of `app` and
// its subcommands.
std::vector<std::string> flag_names(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::Option* option : app.get_options()) {
        if (option->get_expected_min() != 0) continue;
        for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    }
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
        for (std::string& name : flag_names(*sub)) names.push_back(std::move(name));
    }
    return names;
}

// A flag written with a value ("--force=true"), which the argument parser
// itself would accept, or nothing. Arguments after "--" are values.
std::optional<std::string> flag_given_a_value(const CLI::App& app, const std::vector<std::string>& args) {
    const std::vector<std::string> flags = flag_names(app);
    for (const std::string& arg : args) {
        if (arg == "--") break;
        const std::size_t equals = arg.find('=');
        if (!arg.starts_with("--") || equals == std::string::npos) continue;
        const std::string name = arg.substr(0, equals);
        if (std::find(flags.begin(), flags.end(), name) != flags.end()) return name;
    }
    return std::nullopt;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Values v;
    Definition d(v);

    if (args.empty()) {
        err << d.app.help();
        return {std::nullopt, 2};
    }

    if (const auto flag = flag_given_a_value(d.app, args)) {
        d.app.exit(CLI::ArgumentMismatch::FlagOverride(*flag), out, err);
        return {std::nullopt, 2};
    }

    try {
        // CLI11 takes the arguments in reverse order.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        d.app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            d.app.exit(e, out, err);  // help or version
            return {std::nullopt, 0};
        }
        d.app.exit(e, out, err);
        return {std::nullopt, 2};
    }

    using file_io::path_from_utf8;
    if (d.parse->parsed()) return {ParseCommand{path_from_utf8(v.parse_input), path_from_utf8(v.parse_o)}, 0};
    if (d.build->parsed()) {
        return {BuildCommand{path_from_utf8(v.build_input), optional_path(d.build_sidecar, v.build_sidecar),
                             optional_path(d.build_o, v.build_o), optional_path(d.build_base_json, v.build_base_json),
                             optional_path(d.build_final_json, v.build_final_json), v.build_no_strict, v.build_sandbox},
                0};
    }
    if (d.init->parsed()) return {InitCommand{path_from_utf8(v.init_path), v.init_force, v.init_minimal}, 0};
    if (d.serve->parsed()) {
        return {ServeCommand{path_from_utf8(v.serve_input), optional_path(d.serve_sidecar, v.serve_sidecar),
                             v.serve_no_strict, v.serve_sandbox, v.serve_host, v.serve_port, v.serve_allowed_hosts},
                0};
    }
    if (d.check->parsed()) {
        CheckCommand check{path_from_utf8(v.check_input), optional_path(d.check_sidecar, v.check_sidecar)};
        check.format = v.check_format == "json" ? CheckCommand::Format::json : CheckCommand::Format::text;
        check.deny_warnings = v.check_deny_warnings;
        check.sandbox = v.check_sandbox;
        check.pin = v.check_pin;
        check.fix = v.check_fix;
        return {check, 0};
    }
    if (d.lsp->parsed()) return {LspCommand{v.lsp_sandbox}, 0};
    return print_help_topic(d, v.help_topic, out, err);
}

}  // namespace vellumo::cli
