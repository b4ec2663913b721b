// `build --sandbox` keeps every file the page is made from inside the project
// the user named, opens before it checks, refuses files with several names;
// and every read of a build is bounded before it starts.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "e2e_fixtures.hpp"
#include "os_texts.hpp"
#include "vellumo/test_support/program_runner.hpp"
#include "vellumo/test_support/sanitizers.hpp"

#ifndef _WIN32
#include <fcntl.h>
#include <stdio.h>
#endif

namespace vellumo::cli::testing {
namespace {

using test_support::read_file;
using test_support::run_program;
using test_support::TempDir;

namespace fs = std::filesystem;

#ifndef _WIN32
// The program with its address space limited to `kib` KiB, so that a read
// without bound ends it early instead of filling the machine. AddressSanitizer
// reserves its shadow memory up front and cannot start under such a limit:
// there the program runs without it.
test_support::ProgramRun run_with_memory_limit(const std::vector<std::string>& args, const fs::path& cwd,
                                               std::size_t kib) {
#ifdef VELLUMO_UNDER_ASAN
    (void)kib;
    return run_program(args, cwd);
#else
    return test_support::run_program_with_address_space(args, cwd, kib);
#endif
}
#endif

// A SIDECAR file whose one injection is a figure showing `src`.
std::string figure_sidecar(const std::string& src) {
    return "injections:\n"
           "  - id: pic\n"
           "    type: figure\n"
           "    target:\n"
           "      section: \"1\"\n"
           "    src: '" +
           src + "'\n";
}

// A home directory with a private key, a downloaded SIDECAR file and image,
// and a project in the usual layout.
fs::path make_home(const TempDir& dir, const std::string& src) {
    dir.write("home/.ssh/id_rsa", "PRIVATE KEY");
    dir.write("home/my.vlm", valid_source);
    dir.write("home/Downloads/fancy.yaml", figure_sidecar(src));
    dir.write("home/Downloads/pic.png", "PNG");
    dir.write("home/project/doc.vlm", valid_source);
    dir.write("home/project/SIDECAR/sidecar.yaml", figure_sidecar(src));
    dir.write("home/project/SIDECAR/img/pic.png", "PNG");
    return fs::canonical(dir / "home");
}

std::string outside_report(const std::string& role, const std::string& path) {
    return "Error: --sandbox: " + role + " outside the render root: " + path + "\n";
}

// `text` with "{D}" replaced by the path of home/Downloads and "{K}" by that
// of the key, as messages show them.
std::string in_home(std::string text, const fs::path& home) {
    const std::pair<std::string, fs::path> places[] = {{"{D}", home / "Downloads"}, {"{K}", home / ".ssh" / "id_rsa"}};
    for (const auto& [placeholder, path] : places) {
        for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder))
            text.replace(at, placeholder.size(), os_text::shown(path));
    }
    return text;
}

TEST(SandboxBoundary, FileModeKeepsToTheProjectTheUserNamed) {
    struct Case {
        const char* name;
        std::vector<std::string> args;  // run in home/
        std::string src;                // of the figure
        std::string expected_err;       // empty: builds
    };
    const std::vector<std::string> downloaded = {"build", "my.vlm", "--sidecar", "Downloads/fancy.yaml",
                                                 "-o",    "my.html"};
    const std::vector<std::string> in_project = {"build",     "project/doc.vlm",
                                                 "--sidecar", "project/SIDECAR/sidecar.yaml",
                                                 "-o",        "my.html"};
    const Case cases[] = {
        // The render root of a lone SIDECAR file is the directory above its
        // own (here home/), but the sandbox keeps to the SIDECAR's directory.
        {"a key beside the download", downloaded, ".ssh/id_rsa",
         "Error: --sandbox: image outside the project directory {D}: .ssh/id_rsa\n"},
        {"an absolute path", downloaded, "{K}", "Error: --sandbox: image outside the project directory {D}: {K}\n"},
        {"the download's own image", downloaded, "Downloads/pic.png", ""},
        // A SIDECAR file in a directory named SIDECAR names its project.
        {"the project's image", in_project, "SIDECAR/img/pic.png", ""},
        {"a key above the project", in_project, "../.ssh/id_rsa", outside_report("image", "../.ssh/id_rsa")},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path home = make_home(dir, "");
        dir.write("home/Downloads/fancy.yaml", figure_sidecar(in_home(c.src, home)));
        dir.write("home/project/SIDECAR/sidecar.yaml", figure_sidecar(in_home(c.src, home)));
        std::vector<std::string> args = c.args;
        args.push_back("--sandbox");
        const auto run = run_program(args, home);
        const std::string expected_err = in_home(c.expected_err, home);
        EXPECT_EQ(run.err, expected_err) << c.name;
        EXPECT_EQ(run.status, expected_err.empty() ? 0 : 1) << c.name;
        EXPECT_EQ(fs::exists(home / "my.html"), expected_err.empty()) << c.name;
    }
}

TEST(SandboxBoundary, ALoneSidecarFileRendersWithoutTheSettingsAboveIt) {
    // Settings, templates and style sheets below home/SIDECAR/ lie outside the
    // download's directory: not looked for, they do not fail the build.
    TempDir dir;
    const fs::path home = make_home(dir, "Downloads/pic.png");
    dir.write("home/SIDECAR/sidecar.yaml", "render:\n  css:\n    blocks: .ssh/id_rsa\n");
    dir.write("home/SIDECAR/templates/base.html", "<html>HOME TEMPLATE{BODY}</html>");
    const auto run =
        run_program({"build", "my.vlm", "--sidecar", "Downloads/fancy.yaml", "-o", "my.html", "--sandbox"}, home);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string page = read_file(home / "my.html");
    EXPECT_EQ(page.find("HOME TEMPLATE"), std::string::npos);
    EXPECT_NE(page.find("data:image/png;base64,UE5H"), std::string::npos);
    // Without the sandbox the same build uses them, the key included.
    const auto trusted = run_program({"build", "my.vlm", "--sidecar", "Downloads/fancy.yaml", "-o", "my.html"}, home);
    ASSERT_EQ(trusted.status, 0) << trusted.err;
    EXPECT_NE(read_file(home / "my.html").find("HOME TEMPLATE"), std::string::npos);
}

TEST(SandboxHardLinks, AFileWithSeveralNamesIsRefused) {
    TempDir dir;
    dir.write("proj/input.vlm", valid_source);
    dir.write("proj/SIDECAR/sidecar.yaml", figure_sidecar("SIDECAR/img/pic.png"));
    dir.write("elsewhere.png", "PNG");
    const fs::path project = fs::canonical(dir / "proj");
    // A hard link inside the project can name any file of the file system.
    fs::create_directories(project / "SIDECAR/img");
    fs::create_hard_link(dir / "elsewhere.png", project / "SIDECAR/img/pic.png");
    const auto image = run_program({"build", "proj", "--sandbox"}, dir.path());
    EXPECT_EQ(image.status, 1);
    EXPECT_EQ(image.err, "Error: --sandbox: image has more than one hard link: SIDECAR/img/pic.png\n");
    EXPECT_FALSE(fs::exists(project / "proj.html"));

    fs::remove(project / "SIDECAR/img/pic.png");
    dir.write("proj/SIDECAR/img/pic.png", "PNG");
    fs::create_hard_link(project / "input.vlm", dir / "second-name.vlm");
    const auto source = run_program({"build", "proj", "--sandbox"}, dir.path());
    EXPECT_EQ(source.status, 1);
    EXPECT_EQ(source.err, "Error: --sandbox: input file has more than one hard link: " +
                              os_text::shown(project / "input.vlm") + "\n");
    EXPECT_FALSE(fs::exists(project / "proj.base_ast.json"));

    const auto trusted = run_program({"build", "proj"}, dir.path());
    EXPECT_EQ(trusted.status, 0) << trusted.err;
}

// The page's size bound holds before a file is read: sparse files report
// gigabytes that take no room on disk.
TEST(BoundedReads, FilesLargerThanWhatIsLeftOfThePageFailBeforeTheyAreRead) {
    struct Case {
        const char* relative;
        std::uint64_t size;
    };
    constexpr std::uint64_t gib = std::uint64_t{1} << 30;
    const Case cases[] = {
        {"SIDECAR/img/pic.png", 3 * gib},
        {"SIDECAR/img/pic.png", 3 * gib / 2 + 1},  // fits 2 GiB, but not as base64
        {"SIDECAR/templates/base.html", 2 * gib + 1},
        {"SIDECAR/css/blocks.css", 2 * gib + 1},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("proj/input.vlm", valid_source);
        dir.write("proj/SIDECAR/sidecar.yaml", figure_sidecar("SIDECAR/img/pic.png"));
        dir.write("proj/SIDECAR/img/pic.png", "PNG");
        dir.write(fs::path("proj") / c.relative, "");
        fs::resize_file(dir / "proj" / c.relative, c.size);
        for (const char* sandbox : {"--no-strict", "--sandbox"}) {
#ifdef _WIN32
            const auto run = run_program({"build", "proj", sandbox}, dir.path());
#else
            // Reading the file would take gigabytes; the limit ends such a
            // program early instead.
            const auto run = run_with_memory_limit({"build", "proj", sandbox}, dir.path(), 512 * 1024);
#endif
            EXPECT_EQ(run.status, 1) << c.relative << " " << sandbox;
            EXPECT_EQ(run.err, "Error: the HTML page would exceed 2 GiB\n") << c.relative << " " << sandbox;
            EXPECT_FALSE(fs::exists(dir / "proj/proj.html")) << c.relative;
        }
    }
}

#ifndef _WIN32

TEST(SandboxBoundary, AProjectsSourceAndSidecarMustBeInsideIt) {
    struct Case {
        const char* name;
        const char* link;          // in the project
        const char* target;        // where it leads
        std::string expected_err;  // with the project's path for {P}
    };
    const Case cases[] = {
        {"source", "input.vlm", "../outside.vlm",
         "Error: --sandbox: input file outside the render root: {P}/input.vlm\n"},
        {"sidecar", "SIDECAR/sidecar.yaml", "../../outside.yaml",
         "Error: --sandbox: SIDECAR file outside the render root: {P}/SIDECAR/sidecar.yaml\n"},
        {"sidecar directory", "SIDECAR", "../shared",
         "Error: --sandbox: SIDECAR file outside the render root: {P}/SIDECAR/sidecar.yaml\n"},
        {"source inside", "input.vlm", "text/real.vlm", ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("outside.vlm", valid_source);
        dir.write("outside.yaml", figure_sidecar("SIDECAR/img/pic.png"));
        dir.write("shared/sidecar.yaml", figure_sidecar("SIDECAR/img/pic.png"));
        dir.write("proj/input.vlm", valid_source);
        dir.write("proj/text/real.vlm", valid_source);
        dir.write("proj/SIDECAR/img/pic.png", "PNG");
        const fs::path project = fs::canonical(dir / "proj");
        fs::remove_all(project / c.link);
        fs::create_directories((project / c.link).parent_path());
        fs::create_symlink(c.target, project / c.link);
        std::string expected_err = c.expected_err;
        if (const auto at = expected_err.find("{P}"); at != std::string::npos)
            expected_err.replace(at, 3, os_text::shown(project));
        const auto run = run_program({"build", "proj", "--sandbox"}, dir.path());
        EXPECT_EQ(run.err, expected_err) << c.name;
        EXPECT_EQ(run.status, expected_err.empty() ? 0 : 1) << c.name;
        EXPECT_EQ(fs::exists(project / "proj.html"), expected_err.empty()) << c.name;
        const auto trusted = run_program({"build", "proj"}, dir.path());
        EXPECT_EQ(trusted.status, 0) << c.name << ": " << trusted.err;
    }
}

TEST(SandboxLinks, AnAbsoluteLinkThatStaysInsideIsFollowed) {
    TempDir dir;
    dir.write("proj/input.vlm", valid_source);
    dir.write("proj/SIDECAR/sidecar.yaml", figure_sidecar("SIDECAR/img/pic.png"));
    dir.write("proj/SIDECAR/img/real.png", "PNG");
    const fs::path project = fs::canonical(dir / "proj");
    fs::create_symlink(project / "SIDECAR/img/real.png", project / "SIDECAR/img/pic.png");
    const auto plain = run_program({"build", "proj", "-o", "plain.html"}, dir.path());
    ASSERT_EQ(plain.status, 0) << plain.err;
    const auto sandboxed = run_program({"build", "proj", "-o", "sandboxed.html", "--sandbox"}, dir.path());
    ASSERT_EQ(sandboxed.status, 0) << sandboxed.err;
    EXPECT_EQ(read_file(dir / "sandboxed.html"), read_file(dir / "plain.html"));
}

// The style sheets' directory and a link to a directory outside trade
// places, again and again in one step each (RENAME_EXCHANGE), all through a
// fixed number of builds; not one page may hold a sheet from outside.
TEST(SandboxRace, SwappingTheStyleSheetsForALinkLeaksNothing) {
    TempDir dir;
    dir.write("proj/input.vlm", valid_source);
    for (const char* sheet : {"reset", "variables", "layout", "blocks", "header"}) {
        dir.write(std::string("outside/") + sheet + ".css", "SECRET-SHEET");
        dir.write(std::string("proj/SIDECAR/css/") + sheet + ".css", "inside-sheet");
    }
    const fs::path sidecar = fs::canonical(dir / "proj/SIDECAR");
    fs::create_symlink("../../outside", sidecar / "other");
    std::atomic<bool> done = false;
    std::thread swapper([&] {
        while (!done)
            ::renameat2(AT_FDCWD, (sidecar / "other").c_str(), AT_FDCWD, (sidecar / "css").c_str(), RENAME_EXCHANGE);
    });
    int leaks = 0;
    int built = 0;
    for (int build = 0; build < 150; ++build) {
        const auto run = run_program({"build", "proj", "--sandbox", "-o", "page.html"}, dir.path());
        if (run.status != 0) continue;  // refused: the link was in place
        ++built;
        if (read_file(dir / "page.html").find("SECRET-SHEET") != std::string::npos) ++leaks;
    }
    done = true;
    swapper.join();
    EXPECT_EQ(leaks, 0) << "of " << built << " pages built";
}

// Files of /proc and /sys report 0 bytes and may yield without end
// (/proc/self/pagemap: the whole address space). Read under a memory limit,
// they would end the program; they are refused as not regular files.
TEST(BoundedReads, FilesOfSizeZeroThatYieldBytesAreNotRegularFiles) {
    constexpr std::size_t limit_kib = 256 * 1024;
    TempDir dir;
    dir.write("proj/input.vlm", valid_source);
    dir.write("proj/SIDECAR/sidecar.yaml", figure_sidecar("SIDECAR/img/pic.png"));
    const fs::path project = fs::canonical(dir / "proj");
    const auto plain = run_program({"build", "proj", "-o", "plain.html"}, dir.path());
    ASSERT_EQ(plain.status, 0) << plain.err;
    // As a render file, it falls back like an unreadable file.
    for (const char* role : {"SIDECAR/img/pic.png", "SIDECAR/css/blocks.css", "SIDECAR/templates/base.html"}) {
        fs::create_directories((project / role).parent_path());
        fs::create_symlink("/proc/self/pagemap", project / role);
        const auto run = run_with_memory_limit({"build", "proj", "-o", "page.html"}, dir.path(), limit_kib);
        EXPECT_EQ(run.status, 0) << role << ": " << run.err;
        EXPECT_EQ(read_file(dir / "page.html"), read_file(dir / "plain.html")) << role;
        fs::remove(project / role);
    }
    // As a project's source it fails the build; under --sandbox it is outside.
    fs::remove(project / "input.vlm");
    fs::create_symlink("/proc/self/pagemap", project / "input.vlm");
    const std::string source = os_text::shown(project / "input.vlm");
    const auto trusted = run_with_memory_limit({"build", "proj"}, dir.path(), limit_kib);
    EXPECT_EQ(trusted.status, 1);
    EXPECT_EQ(trusted.err, "Error: failed to read input file: " + source + "\n\nCaused by:\n    not a regular file\n");
    const auto sandboxed = run_with_memory_limit({"build", "proj", "--sandbox"}, dir.path(), limit_kib);
    EXPECT_EQ(sandboxed.status, 1);
    EXPECT_EQ(sandboxed.err, outside_report("input file", source));
}

#endif

}  // namespace
}  // namespace vellumo::cli::testing
