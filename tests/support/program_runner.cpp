#include "vellumo/test_support/program_runner.hpp"

#include <cstdlib>
#include <string>

#include "vellumo/internal/file_io.hpp"
#include "vellumo/internal/windows_api.hpp"

#ifdef _WIN32
#include "vellumo/internal/windows_text.hpp"
#else
#include <sys/wait.h>
#endif

namespace vellumo::test_support {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32

// One argument of a command line as the C runtime splits it again into argv.
std::wstring command_line_quote(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes double only before a quotation mark, which they escape.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

// A handle that the child inherits, writing to a new file.
HANDLE inheritable_output(const fs::path& path) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A handle that the child inherits, reading an existing file.
HANDLE inheritable_input(const fs::path& path) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Runs the program with its standard output and error in the given files (and
// its input from `in`, when given) and returns its exit status, or -1 when it
// cannot be started.
int run_captured(const std::vector<std::string>& args, const fs::path& cwd, const fs::path& out, const fs::path& err,
                 const fs::path& in = {}) {
    const fs::path binary = fs::absolute(file_io::path_from_utf8(VELLUMO_CLI_BINARY)).make_preferred();
    std::wstring command_line = command_line_quote(binary.native());
    for (const auto& arg : args) command_line += L" " + command_line_quote(file_io::wide_from_utf8(arg));

    HANDLE out_handle = inheritable_output(out);
    HANDLE err_handle = inheritable_output(err);
    HANDLE in_handle = in.empty() ? nullptr : inheritable_input(in);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in_handle ? in_handle : GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out_handle;
    startup.hStdError = err_handle;
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessW(binary.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        cwd.c_str(), &startup, &process);
    CloseHandle(out_handle);
    CloseHandle(err_handle);
    if (in_handle) CloseHandle(in_handle);
    if (!started)
        throw SupportError("cannot start \"" + binary.string() + "\": error " + std::to_string(GetLastError()));
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

#else

std::string shell_quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted.push_back(c);
    }
    return quoted + "'";
}

// `setup` is a shell command run before the program in the same shell (a
// resource limit, for one); `in`, when given, the file its input comes from.
int run_captured(const std::vector<std::string>& args, const fs::path& cwd, const fs::path& out, const fs::path& err,
                 const std::string& setup = "true", const fs::path& in = {}) {
    std::string command = setup + " && cd " + shell_quote(cwd.string()) + " && exec " + shell_quote(VELLUMO_CLI_BINARY);
    for (const auto& arg : args) command += " " + shell_quote(arg);
    command += " >" + shell_quote(out.string()) + " 2>" + shell_quote(err.string());
    if (!in.empty()) command += " <" + shell_quote(in.string());
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

#endif

// Calls `run_into(out, err)`, which runs the program with its streams in those
// files, and collects its status and both streams.
template <typename RunInto>
ProgramRun capture_run(RunInto run_into) {
    const TempDir capture("run");
    ProgramRun run;
    run.status = run_into(capture / "out", capture / "err");
    run.out = read_file(capture / "out");
    run.err = read_file(capture / "err");
    return run;
}

}  // namespace

ProgramRun run_program(const std::vector<std::string>& args, const fs::path& cwd) {
    return capture_run([&](const fs::path& out, const fs::path& err) { return run_captured(args, cwd, out, err); });
}

ProgramRun run_program_with_input(const std::vector<std::string>& args, const fs::path& cwd, const std::string& input) {
    const TempDir feed("input");
    write_file(feed / "in", input);
#ifdef _WIN32
    return capture_run(
        [&](const fs::path& out, const fs::path& err) { return run_captured(args, cwd, out, err, feed / "in"); });
#else
    return capture_run([&](const fs::path& out, const fs::path& err) {
        return run_captured(args, cwd, out, err, "true", feed / "in");
    });
#endif
}

#ifndef _WIN32
ProgramRun run_program_with_address_space(const std::vector<std::string>& args, const fs::path& cwd, std::size_t kib) {
    return capture_run([&](const fs::path& out, const fs::path& err) {
        return run_captured(args, cwd, out, err, "ulimit -v " + std::to_string(kib));
    });
}

ProgramRun run_program_with_file_size_limit(const std::vector<std::string>& args, const fs::path& cwd,
                                            std::size_t blocks) {
    return capture_run([&](const fs::path& out, const fs::path& err) {
        return run_captured(args, cwd, out, err, "ulimit -f " + std::to_string(blocks));
    });
}
#endif

}  // namespace vellumo::test_support
