// How outputs are replaced, seen from outside: a run killed by any signal
// leaves no new file behind, an output in a directory the user may not write
// to is written in place, and other hard links of a replaced output keep the
// old content.

#include <gtest/gtest.h>

#include "e2e_fixtures.hpp"
#include "vellumo/test_support/program_runner.hpp"

#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#endif

namespace vellumo::cli::testing {
namespace {

#ifndef _WIN32

namespace fs = std::filesystem;

using test_support::read_file;
using test_support::run_program;
using test_support::TempDir;

std::vector<std::string> files_in(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A valid source of about `bytes` bytes, so that writing its page takes a while.
std::string large_source(std::size_t bytes) {
    std::string source = valid_source;
    source += "\n3. Bulk\n\n";
    const std::string paragraph = "Paragraph about apples with a link to example.org and some words.\n\n";
    while (source.size() < bytes) source += paragraph;
    source.resize(source.size() - 1);  // one line feed at the end, no blank line
    return source;
}

// The status of a child that could not reach its working directory.
constexpr int unreachable_directory = 126;

// Runs `binary` with `args` in `cwd` in a child process, after `prepare` ran
// in the child; returns the child's process id. Its standard error goes to
// `err_fd` (dropped when -1), its standard output is dropped, and it dumps no
// core.
template <typename Prepare>
pid_t start(const std::string& binary, const std::vector<std::string>& args, const fs::path& cwd, Prepare prepare,
            int err_fd = -1) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    prepare();
    if (::chdir(cwd.c_str()) != 0) ::_exit(unreachable_directory);
    std::vector<std::string> copies(args);
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(err_fd >= 0 ? err_fd : null, 2);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
}

// The exit status, or -signal when a signal ended it.
int wait_for(pid_t pid) {
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
}

// Whether the process has a file open in `directory` other than `except`:
// the new file of the output it is writing.
bool writing_in(pid_t pid, const fs::path& directory, const fs::path& except) {
    std::error_code error;
    for (fs::directory_iterator entry("/proc/" + std::to_string(pid) + "/fd", error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code unreadable;
        const fs::path target = fs::read_symlink(entry->path(), unreadable);
        if (!unreadable && target.parent_path() == directory && target != except) return true;
    }
    return false;
}

TEST(KilledRuns, LeaveNoNewFileWhateverSignalEndsThem) {
    TempDir dir;
    dir.write("work/doc.vlm", large_source(8 * 1024 * 1024));
    const fs::path work = fs::canonical(dir / "work");
    const std::vector<std::string> args = {"build", "doc.vlm", "-o", "page.html"};
    for (const int signal_number : {SIGKILL, SIGQUIT, SIGUSR1, SIGALRM, SIGINT, SIGTERM}) {
        int killed_while_writing = 0;
        for (int round = 0; round < 3 && killed_while_writing == 0; ++round) {
            const pid_t pid = start(VELLUMO_CLI_BINARY, args, work, [] {});
            // Bounded: a build of this size writes its page for far longer than one poll.
            bool writing = false;
            for (int poll = 0; poll < 100000 && !writing; ++poll) {
                writing = writing_in(pid, work, work / "doc.vlm");
                if (!writing) std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            ::kill(pid, signal_number);
            if (wait_for(pid) == -signal_number && writing) ++killed_while_writing;
            const auto names = files_in(work);
            for (const std::string& name : names)
                EXPECT_TRUE(name == "doc.vlm" || name == "page.html") << "signal " << signal_number << ": " << name;
            for (const std::string& name : names)
                if (name != "doc.vlm") fs::remove(work / name);
        }
        EXPECT_EQ(killed_while_writing, 1) << "signal " << signal_number;
    }
}

TEST(ReplacedOutputs, OtherHardLinksKeepTheOldContent) {
    TempDir dir;
    dir.write("doc.vlm", valid_source);
    dir.write("out.html", "old page");
    fs::create_hard_link(dir / "out.html", dir / "kept.html");
    const auto run = run_program({"build", "doc.vlm", "-o", "out.html"}, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(dir / "kept.html"), "old page");
    EXPECT_NE(read_file(dir / "out.html"), "old page");
    EXPECT_EQ(fs::hard_link_count(dir / "out.html"), 1u);
}

// Root may write to any directory: the program then runs as the user nobody,
// for whom a directory without write permission for others refuses new files.
void become_unprivileged() {
    constexpr uid_t nobody = 65534;
    if (::geteuid() != 0) return;
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(125);
}

// Runs `binary` as become_unprivileged() leaves it, with its standard error.
test_support::ProgramRun run_unprivileged(const std::string& binary, const std::vector<std::string>& args,
                                          const fs::path& cwd) {
    int err_pipe[2];
    if (::pipe(err_pipe) != 0) throw test_support::SupportError("cannot make a pipe");
    const pid_t pid = start(binary, args, cwd, become_unprivileged, err_pipe[1]);
    ::close(err_pipe[1]);
    test_support::ProgramRun run;
    char buffer[4096];
    for (ssize_t n; (n = ::read(err_pipe[0], buffer, sizeof buffer)) > 0;)
        run.err.append(buffer, static_cast<std::size_t>(n));
    ::close(err_pipe[0]);
    run.status = wait_for(pid);
    return run;
}

std::string refused(const std::string& context, const std::string& path) {
    return "Error: " + context + path + "\n\nCaused by:\n    Permission denied (os error 13)\n";
}

TEST(LockedDirectories, AWritableOutputIsWrittenInPlaceWhereNoNewFileMayBeMade) {
    TempDir dir;
    fs::permissions(dir.path(), fs::perms(0755));
    const fs::path binary = dir / "vellumo-cli";  // a copy every user can reach
    fs::copy_file(VELLUMO_CLI_BINARY, binary);
    fs::permissions(binary, fs::perms(0755));
    dir.write("doc.vlm", valid_source);
    ASSERT_EQ(run_program({"build", "doc.vlm", "-o", "reference.html"}, dir.path()).status, 0);
    ASSERT_EQ(run_program({"parse", "doc.vlm", "-o", "reference.json"}, dir.path()).status, 0);
    for (const char* name : {"out.html", "data.json", "readonly.html"}) dir.write(fs::path("locked") / name, "old");
    dir.write("outside.html", "outside");
    fs::create_symlink("../outside.html", dir / "locked/link.html");
    fs::create_hard_link(dir / "locked/out.html", dir / "also.html");
    for (const char* name : {"locked/out.html", "locked/data.json", "outside.html"})
        fs::permissions(dir / name, fs::perms(0666));
    fs::permissions(dir / "locked/readonly.html", fs::perms(0444));
    fs::permissions(dir / "locked", fs::perms(0555));

    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string err;
        std::string file;     // what to read afterwards, if anything
        std::string content;  // what it must hold
    };
    const std::string page = read_file(dir / "reference.html");
    const std::string tree = read_file(dir / "reference.json");
    const std::string html_context = "failed to write output HTML file: ";
    const Case cases[] = {
        {"writable page", {"build", "doc.vlm", "-o", "locked/out.html"}, 0, "", "locked/out.html", page},
        {"writable tree", {"parse", "doc.vlm", "-o", "locked/data.json"}, 0, "", "locked/data.json", tree},
        {"new page",
         {"build", "doc.vlm", "-o", "locked/new.html"},
         1,
         refused(html_context, "locked/new.html"),
         "",
         ""},
        {"read-only page",
         {"build", "doc.vlm", "-o", "locked/readonly.html"},
         1,
         refused(html_context, "locked/readonly.html"),
         "locked/readonly.html",
         "old"},
        // A link is replaced, never written through: here it cannot be replaced.
        {"link to a writable file",
         {"build", "doc.vlm", "-o", "locked/link.html"},
         1,
         refused(html_context, "locked/link.html"),
         "outside.html",
         "outside"},
    };
    for (const Case& c : cases) {
        const auto run = run_unprivileged(binary.string(), c.args, dir.path());
        if (run.status == unreachable_directory) GTEST_SKIP() << "the temporary directory is out of nobody's reach";
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
        EXPECT_EQ(run.err, c.err) << c.name;
        if (!c.file.empty()) {
            EXPECT_EQ(read_file(dir / c.file), c.content) << c.name;
        }
    }
    // Written in place: the same file, so its other hard link shows the new page too.
    EXPECT_TRUE(fs::equivalent(dir / "also.html", dir / "locked/out.html"));
    EXPECT_EQ(read_file(dir / "also.html"), page);
    EXPECT_TRUE(fs::is_symlink(dir / "locked/link.html"));
    EXPECT_EQ(files_in(dir / "locked"),
              (std::vector<std::string>{"data.json", "link.html", "out.html", "readonly.html"}));
}

#endif

}  // namespace
}  // namespace vellumo::cli::testing
