/*
 * Runs the command-line binary through the shell and captures its exit status, standard output and
 * standard error. Output goes to files in a capture directory apart from the working directory, so
 * the streams never show up among the files a test inspects. ScratchDir gives each test its own
 * random directory and removes it when it is destroyed.
 */
#include "program_runner.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace vellumo::cli::testing {

namespace fs = std::filesystem;

namespace {

// Single quotes stop all shell expansion; an embedded quote closes the quoting, adds an escaped
// quote and reopens it, so it's becomes 'it'\''s'.
std::string shell_quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') quoted += "'\\''";
        else quoted.push_back(c);
    }
    return quoted + "'";
}

}  // namespace

ScratchDir::ScratchDir() {
    std::random_device random;
    // Two random numbers are joined so that tests running at the same time get different names.
    path_ = fs::temp_directory_path() / ("vellumo-test-" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // A test may leave the directory read-only, which stops remove_all; errors are ignored so the
    // destructor never throws.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

fs::path ScratchDir::write(const fs::path& relative, std::string_view bytes) const {
    const fs::path target = path_ / relative;
    fs::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary) << bytes;
    return target;
}

ProgramRun run_program(const std::vector<std::string>& args, const fs::path& cwd) {
    const fs::path capture = fs::temp_directory_path() / ("vellumo-run-" + std::to_string(std::random_device{}()));
    fs::create_directories(capture);
    std::string command = "cd " + shell_quote(cwd.string()) + " && " + shell_quote(VELLUMO_CLI_BINARY);
    for (const auto& arg : args) command += " " + shell_quote(arg);
    command += " >" + shell_quote((capture / "out").string()) + " 2>" + shell_quote((capture / "err").string());

    ProgramRun run;
    const int raw = std::system(command.c_str());
    // A run ended by a signal has no exit code and gets -1.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = read_file(capture / "out");
    run.err = read_file(capture / "err");
    fs::remove_all(capture);
    return run;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // EXPECT rather than ASSERT: the test is marked failed but goes on, and the result is an empty
    // string.
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace vellumo::cli::testing
