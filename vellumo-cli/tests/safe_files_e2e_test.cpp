// What the program does at the edges of the file system: outputs that would
// overwrite inputs, symbolic links at output paths, special files in every
// input and output role, the sandbox for untrusted projects, and `init` in a
// target holding links.

#include <gtest/gtest.h>

#include <map>

#include "e2e_fixtures.hpp"
#include "os_texts.hpp"
#include "vellumo/test_support/program_runner.hpp"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vellumo::cli::testing {
namespace {

using test_support::read_file;
using test_support::run_program;
using test_support::TempDir;

namespace fs = std::filesystem;

// A project "proj" whose sidecar names a template, a style sheet and a figure
// image, so that every kind of input is read by a build.
constexpr const char* render_sidecar =
    "render:\n"
    "  templates:\n"
    "    base: SIDECAR/templates/base.html\n"
    "  css:\n"
    "    reset: SIDECAR/css/reset.css\n"
    "injections:\n"
    "  - id: pic\n"
    "    type: figure\n"
    "    target:\n"
    "      section: \"1\"\n"
    "    src: SIDECAR/img/pic.png\n";

// Builds a project in which a build reads every kind of input: source, sidecar, template, style
// sheet and image. The template's placeholders pull in the title, the reset sheet and the body.
fs::path make_render_project(const TempDir& dir) {
    dir.write("proj/input.vlm", valid_source);
    dir.write("proj/SIDECAR/sidecar.yaml", render_sidecar);
    dir.write("proj/SIDECAR/templates/base.html", "<html>{TITLE}{CSS_RESET}{BODY}</html>\n");
    dir.write("proj/SIDECAR/css/reset.css", "* { margin: 0; }");
    dir.write("proj/SIDECAR/img/pic.png", "\x89PNG");
    // Expected reports name project inputs by their resolved absolute path, so the project path is
    // resolved here as well, links in the temporary directory's own path included.
    return fs::canonical(dir / "proj");
}

// Every regular file below `root`, with its bytes.
std::map<fs::path, std::string> snapshot(const fs::path& root) {
    // Keyed by full path, so comparing two snapshots catches changed bytes as well as added and
    // removed files.
    std::map<fs::path, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // A symlink is skipped even when it leads to a regular file, so that its target is read
        // only under its own name and a dangling link is never opened.
        if (entry.is_regular_file() && !entry.is_symlink()) files[entry.path()] = read_file(entry.path());
    }
    return files;
}

// Names of files that a write left behind: its new file is hidden beside the target.
std::vector<std::string> leftover_new_files(const fs::path& root) {
    // Searches the whole tree, so new files hidden in nested directories such as SIDECAR are found
    // too.
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".vellumo-") != std::string::npos) names.push_back(entry.path().string());
    }
    return names;
}

// For context "failed to write output file: ", output and input "doc.vlm" and role "input file",
// this gives "Error: failed to write output file: doc.vlm", a blank line, "Caused by:" and "    it
// is the same file as the input file: doc.vlm".
std::string same_file_report(const std::string& context, const std::string& output, const std::string& role,
                             const std::string& input) {
    return "Error: " + context + output + "\n\nCaused by:\n    it is the same file as the " + role + ": " + input +
           "\n";
}

// Each case points one output at a file that the same run also reads, and expects the run to fail
// before it writes anything.
TEST(OutputsNeverOverwriteInputs, EveryOutputAgainstEveryKindOfInput) {
    TempDir dir;
    const fs::path project = make_render_project(dir);
    // Build reports name project inputs by their absolute path, shown as os_text formats paths on
    // this platform.
    const auto in_project = [&](const std::string& relative) { return os_text::shown(project / relative); };
#ifndef _WIN32
    // The links reach the source and a style sheet by other names, so the program must compare the
    // files they lead to rather than the paths it was given.
    fs::create_symlink(project / "input.vlm", dir / "link.vlm");
    // A hard link is the same file under a second name; neither path nor link target reveals it.
    fs::create_hard_link(project / "input.vlm", dir / "hard.vlm");
    fs::create_symlink(project / "SIDECAR/css/reset.css", dir / "sheet-link.css");
#endif
    // A source outside the project, for the parse cases, whose reports show the input path as it
    // was given.
    dir.write("doc.vlm", valid_source);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string expected_err;
    };
    // Build reports give inputs as absolute project paths, while parse gives its input as typed;
    // the two-output case names the first output as typed.
    std::vector<Case> cases = {
        {"page onto the source",
         {"build", "proj", "-o", "proj/input.vlm"},
         same_file_report("failed to write output HTML file: ", "proj/input.vlm", "input file",
                          in_project("input.vlm"))},
        {"BASE AST onto the sidecar",
         {"build", "proj", "--base-json", "proj/SIDECAR/sidecar.yaml"},
         // The program joins the SIDECAR's path component by component.
         same_file_report("failed to write BASE AST JSON: ", "proj/SIDECAR/sidecar.yaml", "SIDECAR file",
                          os_text::shown(project / "SIDECAR" / "sidecar.yaml"))},
        {"FINAL AST onto a template",
         {"build", "proj", "--final-json", "proj/SIDECAR/templates/base.html"},
         same_file_report("failed to write FINAL AST JSON: ", "proj/SIDECAR/templates/base.html", "template",
                          in_project("SIDECAR/templates/base.html"))},
        {"page onto a style sheet",
         {"build", "proj", "-o", "proj/SIDECAR/css/reset.css"},
         same_file_report("failed to write output HTML file: ", "proj/SIDECAR/css/reset.css", "style sheet",
                          in_project("SIDECAR/css/reset.css"))},
        {"page onto an image",
         {"build", "proj", "-o", "proj/SIDECAR/img/pic.png"},
         same_file_report("failed to write output HTML file: ", "proj/SIDECAR/img/pic.png", "image",
                          in_project("SIDECAR/img/pic.png"))},
        // File mode without --sidecar still reads the render settings below the source's directory.
        {"BASE AST onto the render settings",
         {"build", "proj/input.vlm", "-o", "out.html", "--base-json", "proj/SIDECAR/sidecar.yaml"},
         same_file_report("failed to write BASE AST JSON: ", "proj/SIDECAR/sidecar.yaml", "render settings",
                          in_project("SIDECAR/sidecar.yaml"))},
        {"two outputs onto one new file",
         {"build", "proj", "--base-json", "same.json", "--final-json", "./same.json"},
         same_file_report("failed to write FINAL AST JSON: ", "./same.json", "BASE AST JSON", "same.json")},
        {"an option onto a default output",
         {"build", "proj", "-o", "proj/proj.base_ast.json"},
         same_file_report("failed to write output HTML file: ", "proj/proj.base_ast.json", "BASE AST JSON",
                          in_project("proj.base_ast.json"))},
        {"parse onto its source",
         {"parse", "doc.vlm", "-o", "doc.vlm"},
         same_file_report("failed to write output file: ", "doc.vlm", "input file", "doc.vlm")},
#ifndef _WIN32
        {"page through a link onto the source",
         {"build", "proj", "-o", "link.vlm"},
         same_file_report("failed to write output HTML file: ", "link.vlm", "input file", in_project("input.vlm"))},
        {"page onto a hard link of the source",
         {"build", "proj", "-o", "hard.vlm"},
         same_file_report("failed to write output HTML file: ", "hard.vlm", "input file", in_project("input.vlm"))},
        {"page through a link onto a style sheet",
         {"build", "proj", "-o", "sheet-link.css"},
         same_file_report("failed to write output HTML file: ", "sheet-link.css", "style sheet",
                          in_project("SIDECAR/css/reset.css"))},
        {"parse through a link onto its source",
         {"parse", "proj/input.vlm", "-o", "link.vlm"},
         same_file_report("failed to write output file: ", "link.vlm", "input file", "proj/input.vlm")},
#endif
    };
    // Taken once: every case must fail before writing, so this one snapshot must still hold after
    // each of them.
    const auto before = snapshot(dir.path());
    for (const Case& c : cases) {
        const auto run = run_program(c.args, dir.path());
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.err, c.expected_err) << c.name;
        // Nothing was written: every file is as it was, and no output appeared.
        EXPECT_EQ(snapshot(dir.path()), before) << c.name;
    }
    // New files are hidden beside their targets under names holding ".vellumo-"; none may remain
    // once all the runs are over.
    EXPECT_TRUE(leftover_new_files(dir.path()).empty());
}

// An unterminated flow sequence makes the sidecar fail to parse, while the source stays valid.
TEST(OutputsNeverOverwriteInputs, AFailingSidecarStillWritesTheBaseAstButNeverOverTheSource) {
    TempDir dir;
    dir.write("proj/input.vlm", valid_source);
    dir.write("proj/SIDECAR/sidecar.yaml", "injections: [\n");
    const fs::path project = fs::canonical(dir / "proj");
    // The base AST does not need the sidecar, yet even then it may not be written over the source.
    const auto onto_source = run_program({"build", "proj", "--base-json", "proj/input.vlm"}, dir.path());
    EXPECT_EQ(onto_source.status, 1);
    EXPECT_EQ(onto_source.err, same_file_report("failed to write BASE AST JSON: ", "proj/input.vlm", "input file",
                                                os_text::shown(project / "input.vlm")));
    EXPECT_EQ(read_file(project / "input.vlm"), valid_source);

    // With the default outputs the base AST is written, but the failing sidecar stops the final
    // AST and the page.
    const auto elsewhere = run_program({"build", "proj"}, dir.path());
    EXPECT_EQ(elsewhere.status, 1);
    EXPECT_TRUE(fs::exists(project / "proj.base_ast.json")) << elsewhere.err;
    EXPECT_FALSE(fs::exists(project / "proj.final_ast.json"));
    EXPECT_FALSE(fs::exists(project / "proj.html"));
}

#ifndef _WIN32

// proj.html leads to a file outside the project, and proj.base_ast.json leads into a directory
// that does not exist.
TEST(OutputLinks, ALinkAtAnOutputPathIsReplacedAndItsTargetKept) {
    TempDir dir;
    const fs::path project = make_render_project(dir);
    dir.write("elsewhere.txt", "precious");
    fs::create_symlink("../elsewhere.txt", project / "proj.html");
    fs::create_symlink("../nowhere/missing.json", project / "proj.base_ast.json");
    const auto run = run_program({"build", "proj"}, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    // The link was replaced by a new file; nothing was written through it.
    EXPECT_EQ(read_file(dir / "elsewhere.txt"), "precious");
    // Writing through the dangling link would have needed this directory; its absence shows the
    // link was not followed.
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    for (const char* output : {"proj.html", "proj.base_ast.json"}) {
        EXPECT_FALSE(fs::is_symlink(project / output)) << output;
        EXPECT_TRUE(fs::is_regular_file(project / output)) << output;
    }
    // The page begins with the template's text, so the build used the render project as intended.
    EXPECT_EQ(read_file(project / "proj.html").substr(0, 6), "<html>");
}

TEST(OutputFiles, ReplacedFilesKeepTheirPermissionsAndNothingIsLeftBehind) {
    TempDir dir;
    const fs::path project = make_render_project(dir);
    dir.write("out.html", "old page");
    // Mode 0640, which no default umask yields, so keeping it shows it was copied from the
    // replaced file.
    fs::permissions(dir / "out.html", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const auto run = run_program({"build", "proj", "-o", "out.html"}, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(read_file(dir / "out.html"), "old page");
    EXPECT_EQ(fs::status(dir / "out.html").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A new file gets the usual mode: 0666 less the umask.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // For a umask of 022 this is 0644.
    EXPECT_EQ(static_cast<mode_t>(fs::status(project / "proj.base_ast.json").permissions() & fs::perms::all),
              static_cast<mode_t>(0666 & ~mask));
    EXPECT_TRUE(leftover_new_files(dir.path()).empty());
}

// A named pipe that nobody writes to: reading it would block forever.
fs::path make_fifo(const fs::path& path) {
    // EXPECT lets the test go on, so a failed mkfifo shows up as a failure in the run that
    // follows.
    fs::create_directories(path.parent_path());
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
    return path;
}

// Pipes, character devices and a directory as source or sidecar must be refused by their type;
// nobody writes to the pipes and the devices never end, so reading them would hang.
TEST(SpecialFiles, SourceAndSidecarAreRefusedWithTheirReadContext) {
    TempDir dir;
    dir.write("doc.vlm", valid_source);
    make_fifo(dir / "pipe.vlm");
    make_fifo(dir / "pipe.yaml");
    fs::create_directories(dir / "folder.yaml");
    // Build reports relative inputs as absolute paths, so the expected text needs the resolved
    // directory; absolute device paths are shown as given, and parse shows its input as typed.
    const std::string here = os_text::shown(fs::canonical(dir.path()));
    const auto report = [](const std::string& context, const std::string& path, const std::string& cause) {
        return "Error: " + context + path + "\n\nCaused by:\n    " + cause + "\n";
    };
    struct Case {
        std::vector<std::string> args;
        std::string expected_err;
    };
    const Case cases[] = {
        {{"parse", "pipe.vlm", "-o", "out.json"},
         report("failed to read input file: ", "pipe.vlm", "not a regular file (FIFO)")},
        {{"parse", "/dev/zero", "-o", "out.json"},
         report("failed to read input file: ", "/dev/zero", "not a regular file (character device)")},
        {{"build", "pipe.vlm", "-o", "out.html"},
         report("failed to read input file: ", here + "/pipe.vlm", "not a regular file (FIFO)")},
        {{"build", "/dev/urandom", "-o", "out.html"},
         report("failed to read input file: ", "/dev/urandom", "not a regular file (character device)")},
        {{"build", "doc.vlm", "--sidecar", "pipe.yaml", "-o", "out.html"},
         report("failed to read SIDECAR file: ", here + "/pipe.yaml", "not a regular file (FIFO)")},
        {{"build", "doc.vlm", "--sidecar", "/dev/zero", "-o", "out.html"},
         report("failed to read SIDECAR file: ", "/dev/zero", "not a regular file (character device)")},
        {{"build", "doc.vlm", "--sidecar", "folder.yaml", "-o", "out.html"},
         report("failed to read SIDECAR file: ", here + "/folder.yaml", os_text::directory_as_file)},
    };
    for (const Case& c : cases) {
        const auto run = run_program(c.args, dir.path());
        EXPECT_EQ(run.status, 1) << c.args[1];
        EXPECT_EQ(run.err, c.expected_err);
        EXPECT_FALSE(fs::exists(dir / "out.json"));
        // Both outputs are checked in every case, whichever command ran.
        EXPECT_FALSE(fs::exists(dir / "out.html"));
    }
}

// A fresh project is built for each of the twelve combinations of role and kind, so each one
// starts from an intact project.
TEST(SpecialFiles, RenderFilesThatAreNotRegularFallBackAsIfAbsent) {
    // Each role in turn is a pipe, a link to /dev/zero or a directory; the page
    // must be the one built without that file.
    struct Role {
        const char* relative;
        // The "absent" kind removes the file and creates nothing, giving the baseline that the
        // other kinds must match.
        const char* fallback_marker;  // in the page only when the real file is read
    };
    const Role roles[] = {
        {"SIDECAR/templates/base.html", "<html>"},
        {"SIDECAR/css/reset.css", "margin: 0"},
        {"SIDECAR/img/pic.png", "data:image/png"},
    };
    for (const Role& role : roles) {
        for (const char* kind : {"fifo", "device", "directory", "absent"}) {
            TempDir dir;
            const fs::path project = make_render_project(dir);
            const fs::path file = project / role.relative;
            fs::remove(file);
            if (std::string(kind) == "fifo") make_fifo(file);
            // A link, so the program has to follow it and check the type of what it leads to.
            if (std::string(kind) == "device") fs::create_symlink("/dev/zero", file);
            if (std::string(kind) == "directory") fs::create_directories(file);
            const auto run = run_program({"build", "proj"}, dir.path());
            ASSERT_EQ(run.status, 0) << role.relative << " " << kind << ": " << run.err;
            const std::string page = read_file(project / "proj.html");
            EXPECT_EQ(page.find(role.fallback_marker), std::string::npos) << role.relative << " " << kind;
        }
    }
}

// In file mode the program reads SIDECAR/sidecar.yaml below the source's directory; a pipe there
// must give the same page as no file at all.
TEST(SpecialFiles, RenderSettingsThatAreNotRegularGiveTheDefaults) {
    TempDir dir;
    dir.write("doc/input.vlm", valid_source);
    make_fifo(dir / "doc/SIDECAR/sidecar.yaml");
    const auto with_pipe = run_program({"build", "doc/input.vlm", "-o", "pipe.html"}, dir.path());
    ASSERT_EQ(with_pipe.status, 0) << with_pipe.err;
    // The pipe is removed between runs, so the second run sees no render settings.
    fs::remove(dir / "doc/SIDECAR/sidecar.yaml");
    const auto without = run_program({"build", "doc/input.vlm", "-o", "plain.html"}, dir.path());
    ASSERT_EQ(without.status, 0) << without.err;
    EXPECT_EQ(read_file(dir / "pipe.html"), read_file(dir / "plain.html"));
}

TEST(SpecialFiles, OutputsThatAreNotRegularFilesFailBeforeAnythingIsWritten) {
    TempDir dir;
    dir.write("doc.vlm", valid_source);
    make_fifo(dir / "pipe.html");
    fs::create_directories(dir / "folder.html");
    // A link is replaced only when it leads to a regular file or to nothing.
    fs::create_symlink("pipe.html", dir / "pipe-link.html");
    fs::create_symlink("folder.html", dir / "folder-link.html");
    fs::create_symlink("/dev/null", dir / "null-link.html");
    // A link into /proc stands for an open file of the program (as
    // /dev/stdout does): replacing it would take it away from the system.
    fs::create_symlink("/proc/self/fd/1", dir / "stdout-link.html");
    // Builds the expected stderr for the page output; each case names a path and the cause the
    // program reports.
    const auto report = [](const std::string& path, const std::string& cause) {
        return "Error: failed to write output HTML file: " + path + "\n\nCaused by:\n    " + cause + "\n";
    };
    const std::string open_file_link = "refusing to replace a link to an open file of a process: /proc/self/fd/1";
    const std::pair<std::string, std::string> cases[] = {
        {"pipe.html", report("pipe.html", "not a regular file (FIFO)")},
        {"/dev/null", report("/dev/null", "not a regular file (character device)")},
        {"folder.html", report("folder.html", os_text::directory_as_file)},
        {"pipe-link.html", report("pipe-link.html", "not a regular file (FIFO)")},
        {"folder-link.html", report("folder-link.html", os_text::directory_as_file)},
        {"null-link.html", report("null-link.html", "not a regular file (character device)")},
        {"stdout-link.html", report("stdout-link.html", open_file_link)},
        {"/proc/self/fd/1", report("/proc/self/fd/1", open_file_link)},
    };
    for (const auto& [output, expected_err] : cases) {
        // --base-json is passed with every case; base.json must not appear, so the page output's
        // type is checked before any output is written.
        const auto run = run_program({"build", "doc.vlm", "-o", output, "--base-json", "base.json"}, dir.path());
        EXPECT_EQ(run.status, 1) << output;
        EXPECT_EQ(run.err, expected_err);
        EXPECT_FALSE(fs::exists(dir / "base.json")) << output;
    }
    // The links that were refused are still in place afterwards.
    for (const char* link : {"pipe-link.html", "folder-link.html", "null-link.html", "stdout-link.html"})
        EXPECT_TRUE(fs::is_symlink(dir / link)) << link;
    // Parse refuses a FIFO output in the same way, with its own context in the report.
    const auto parse_run = run_program({"parse", "doc.vlm", "-o", "pipe.html"}, dir.path());
    EXPECT_EQ(parse_run.status, 1);
    EXPECT_EQ(parse_run.err,
              "Error: failed to write output file: pipe.html\n\nCaused by:\n    not a regular file (FIFO)\n");
}

// Paths that stay inside the project must build exactly the page that a build without the sandbox
// gives.
TEST(Sandbox, InsidePathsBuildTheSamePage) {
    TempDir dir;
    const fs::path project = make_render_project(dir);
    ASSERT_EQ(run_program({"build", "proj", "-o", "plain.html"}, dir.path()).status, 0);
    const auto sandboxed = run_program({"build", "proj", "--sandbox", "-o", "sandboxed.html"}, dir.path());
    ASSERT_EQ(sandboxed.status, 0) << sandboxed.err;
    EXPECT_EQ(read_file(dir / "sandboxed.html"), read_file(dir / "plain.html"));
    // A link that stays inside the root is fine.
    fs::rename(project / "SIDECAR/css/reset.css", project / "SIDECAR/css/real.css");
    // A relative link in the same directory resolves to a file inside the root, so the sandbox
    // allows it.
    fs::create_symlink("real.css", project / "SIDECAR/css/reset.css");
    EXPECT_EQ(run_program({"build", "proj", "--sandbox", "-o", "linked.html"}, dir.path()).status, 0);
    EXPECT_EQ(read_file(dir / "linked.html"), read_file(dir / "plain.html"));
}

TEST(Sandbox, PathsLeadingOutsideTheRootFailTheBuild) {
    struct Case {
        const char* name;
        std::string sidecar_line;  // replaces the template line of the render sidecar
        std::string link;          // a link created at proj/SIDECAR/linked, pointing here
        std::string expected_err;
    };
    // An absolute path outside the root; the build fails at the path check, so the file's content
    // does not matter.
    const std::string secret = "/etc/hostname";
    const Case cases[] = {
        {"absolute template", "    base: " + secret + "\n", "",
         "Error: --sandbox: template outside the render root: " + secret + "\n"},
        {"climbing template", "    base: ../outside.html\n", "",
         "Error: --sandbox: template outside the render root: ../outside.html\n"},
        {"climbing inside first", "    base: SIDECAR/../../outside.html\n", "",
         "Error: --sandbox: template outside the render root: SIDECAR/../../outside.html\n"},
        {"linked template", "    base: SIDECAR/linked\n", "../../outside.html",
         "Error: --sandbox: template outside the render root: SIDECAR/linked\n"},
        {"linked directory", "    base: SIDECAR/linked/outside.html\n", "../..",
         "Error: --sandbox: template outside the render root: SIDECAR/linked/outside.html\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path project = make_render_project(dir);
        dir.write("outside.html", "SECRET");
        // The template line must match render_sidecar character for character, or find gives npos
        // and replace throws.
        std::string sidecar = render_sidecar;
        sidecar.replace(sidecar.find("    base: SIDECAR/templates/base.html\n"),
                        std::string("    base: SIDECAR/templates/base.html\n").size(), c.sidecar_line);
        dir.write("proj/SIDECAR/sidecar.yaml", sidecar);
        // From proj/SIDECAR, "../../outside.html" leads to dir/outside.html, and "../.." makes
        // linked a link to dir itself, so linked/outside.html is that same file.
        if (!c.link.empty()) fs::create_symlink(c.link, project / "SIDECAR/linked");
        const auto run = run_program({"build", "proj", "--sandbox"}, dir.path());
        EXPECT_EQ(run.status, 1) << c.name;
        // The report names the path as it is written in the sidecar, not where it resolves.
        EXPECT_EQ(run.err, c.expected_err) << c.name;
        EXPECT_FALSE(fs::exists(project / "proj.html")) << c.name;
        EXPECT_FALSE(fs::exists(project / "proj.base_ast.json")) << c.name;
        // Without the sandbox the same project builds, outside files and all.
        const auto trusted = run_program({"build", "proj"}, dir.path());
        EXPECT_EQ(trusted.status, 0) << c.name << ": " << trusted.err;
    }
}

TEST(Sandbox, ImagesAndStyleSheetsAreCheckedToo) {
    TempDir dir;
    const fs::path project = make_render_project(dir);
    dir.write("outside.png", "PNG");
    fs::remove(project / "SIDECAR/img/pic.png");
    // From proj/SIDECAR/img, three levels up is dir, so the link leads to dir/outside.png.
    fs::create_symlink("../../../outside.png", project / "SIDECAR/img/pic.png");
    const auto image = run_program({"build", "proj", "--sandbox"}, dir.path());
    EXPECT_EQ(image.status, 1);
    EXPECT_EQ(image.err, "Error: --sandbox: image outside the render root: SIDECAR/img/pic.png\n");

    // The image is removed so that it cannot fail the build first; an absent image falls back as
    // if the file did not exist.
    fs::remove(project / "SIDECAR/img/pic.png");
    fs::remove(project / "SIDECAR/css/reset.css");
    fs::create_symlink("/etc/hostname", project / "SIDECAR/css/reset.css");
    const auto sheet = run_program({"build", "proj", "--sandbox"}, dir.path());
    EXPECT_EQ(sheet.status, 1);
    EXPECT_EQ(sheet.err, "Error: --sandbox: style sheet outside the render root: SIDECAR/css/reset.css\n");
    EXPECT_FALSE(fs::exists(project / "proj.html"));
}

// Each case puts a link at a path that init would write, and init must refuse it even with
// --force.
TEST(InitLinks, RefusesToWriteThroughALinkInsideTheTarget) {
    struct Case {
        const char* link;    // below the target
        const char* points;  // where it leads
    };
    const Case cases[] = {
        {"SIDECAR", "../other"},
        {"SIDECAR/css", "../../other"},
        {"input.vlm", "../other/input.vlm"},
        {"SIDECAR/templates/base.html", "/nonexistent/base.html"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        fs::create_directories(dir / "other");
        // Creates the directories above the link, so the link itself sits where init expects a
        // directory or file.
        fs::create_directories((dir / "target" / c.link).parent_path());
        fs::create_symlink(c.points, dir / "target" / c.link);
        const auto before = snapshot(dir.path());
        const auto run = run_program({"init", "target", "--force"}, dir.path());
        EXPECT_EQ(run.status, 1) << c.link;
        EXPECT_EQ(run.err, "Error: refusing to write through a symbolic link: " +
                               os_text::shown(fs::path("target") / c.link) + "\n");
        // The unchanged snapshot shows that nothing was written, and the empty "other" directory
        // shows that nothing went through a link.
        EXPECT_EQ(snapshot(dir.path()), before) << c.link;
        EXPECT_TRUE(fs::is_empty(dir / "other")) << c.link;
    }
    // The target itself may be a link.
    TempDir dir;
    fs::create_directories(dir / "real");
    // A link given as the target is followed: init writes its files into the directory it leads
    // to.
    fs::create_symlink("real", dir / "alias");
    const auto run = run_program({"init", "alias"}, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(dir / "real/input.vlm"));
}

#endif

}  // namespace
}  // namespace vellumo::cli::testing
