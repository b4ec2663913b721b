// Every failure carries its kind from where it is found, so that a caller can
// act on it without reading its words: one representative failure of each
// kind from each stage, with its message as the catalog writes it.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "build_pipeline.hpp"
#include "build_plan.hpp"
#include "output_guard.hpp"
#include "path_display.hpp"
#include "vellumo/internal/file_io.hpp"
#include "vellumo/internal/messages.hpp"
#include "vellumo/parser.hpp"
#include "vellumo/test_support/temp_dir.hpp"
#include "vellumo/test_support/texts.hpp"

namespace vellumo::cli {
namespace {

namespace fs = std::filesystem;
using messages::fill;
using test_support::TempDir;
using test_support::with_front_matter;
using test_support::write_file;

const std::string valid_source = with_front_matter("1. Start\n\nFirst paragraph.\n");

// A project in `dir` with `source` and, when not empty, `sidecar`.
BuildInputs project(const TempDir& dir, const std::string& source, const std::string& sidecar = "") {
    write_file(dir / "input.vlm", source);
    BuildInputs inputs;
    inputs.input_file = dir / "input.vlm";
    inputs.root_dir = dir.path();
    inputs.sandbox_root = dir.path();
    if (!sidecar.empty()) {
        fs::create_directories(dir / "SIDECAR");
        write_file(dir / "SIDECAR" / "sidecar.yaml", sidecar);
        inputs.sidecar_file = dir / "SIDECAR" / "sidecar.yaml";
    }
    return inputs;
}

// The error of a build that must fail at `stage`.
Error build_failure(const BuildInputs& inputs, BuildStage stage) {
    const BuildResult result = build_document(inputs, PageOutput::in_memory);
    if (!result.failed_at(stage)) return Error("the build did not fail at the expected stage");
    return result.failure->error;
}

// build INPUT, with no other option.
BuildCommand file_mode(const fs::path& input) {
    BuildCommand command;
    command.input = input;
    return command;
}

template <typename T>
Error error_of(const Result<T>& result) {
    return result ? Error("it did not fail") : result.error();
}

// The number of the line that holds the first `needle` of `text`.
std::size_t line_of(const std::string& text, std::string_view needle) {
    return static_cast<std::size_t>(std::count(text.begin(), text.begin() + text.find(needle), '\n')) + 1;
}

const std::string tab_source = with_front_matter("1. A\n\nx\ty\n");

// A heading numbered 1.1.1... with 256 parts, one more than a section may have.
std::string too_deep_source() {
    std::string number = "1";
    for (int part = 1; part < 256; ++part) number += ".1";
    return with_front_matter(number + " Deep\n\n");
}

// A page template larger than the whole page may be: the file is refused by
// its size, before a byte is read (it is sparse, so it costs no disk).
Error oversized_template(const TempDir& dir) {
    BuildInputs inputs = project(dir, valid_source);
    fs::create_directories(dir / "SIDECAR" / "templates");
    write_file(dir / "SIDECAR" / "templates" / "base.html", "");
    fs::resize_file(dir / "SIDECAR" / "templates" / "base.html", std::uintmax_t{3} << 30);
    return build_failure(inputs, BuildStage::render_inputs);
}

struct Case {
    std::string name;
    std::function<Error(const TempDir&)> failure;
    ErrorKind kind;
    std::function<std::string(const TempDir&)> message;  // the message, as it reads
};

// The command line, the build plan, and reading and writing files.
std::vector<Case> plan_and_file_cases() {
    return {
        // The command line and the build plan.
        {"file mode without -o",
         [](const TempDir& dir) {
             write_file(dir / "a.vlm", valid_source);
             return error_of(resolve_build_plan(file_mode(dir / "a.vlm")));
         },
         ErrorKind::usage, [](const TempDir&) { return std::string(messages::cli::output_required); }},
        {"a source that does not exist",
         [](const TempDir& dir) { return error_of(resolve_build_plan(file_mode(dir / "none.vlm"))); },
         ErrorKind::input_file,
         [](const TempDir& dir) { return fill(messages::cli::input_file_missing, display(dir / "none.vlm")); }},
        // Reading and writing files.
        {"a source that vanished before it was read",
         [](const TempDir& dir) {
             BuildInputs inputs = project(dir, valid_source);
             inputs.input_file = dir / "gone.vlm";
             return build_failure(inputs, BuildStage::source);
         },
         ErrorKind::input_file,
         [](const TempDir& dir) { return fill(messages::cli::read_input_file, display(dir / "gone.vlm")); }},
        {"a source that is not UTF-8",
         [](const TempDir& dir) {
             write_file(dir / "a.vlm", "\xff");
             return error_of(file_io::read_text(dir / "a.vlm"));
         },
         ErrorKind::input_file, [](const TempDir&) { return std::string(messages::files::not_utf8); }},
#ifndef _WIN32
        {"a source that is a named pipe",
         [](const TempDir& dir) {
             BuildInputs inputs = project(dir, valid_source);
             inputs.input_file = dir / "pipe.vlm";
             ::mkfifo(inputs.input_file.c_str(), 0600);
             return build_failure(inputs, BuildStage::source);
         },
         ErrorKind::not_a_file,
         [](const TempDir& dir) { return fill(messages::cli::read_input_file, display(dir / "pipe.vlm")); }},
#endif
        {"an output that is its own input",
         [](const TempDir& dir) {
             write_file(dir / "a.vlm", valid_source);
             return error_of(check_outputs({{messages::cli::write_output_file, "output file", dir / "a.vlm"}},
                                           {{"input file", dir / "a.vlm"}}));
         },
         ErrorKind::output_file,
         [](const TempDir& dir) { return fill(messages::cli::write_output_file, display(dir / "a.vlm")); }},
        {"an output in a directory that does not exist",  // the message is the system's
         [](const TempDir& dir) { return error_of(file_io::write_bytes(dir / "none" / "out.html", "x")); },
         ErrorKind::output_file, [](const TempDir&) { return std::string(); }},
    };
}

// The TEXT source, the SIDECAR and the page.
std::vector<Case> document_cases() {
    return {
        // The TEXT source.
        {"a tab in the source", [](const TempDir&) { return error_of(parser::parse_document(tab_source)); },
         ErrorKind::source_rule, [](const TempDir&) { return fill(messages::source::tab, line_of(tab_source, "\t")); }},
        {"a section nested past the limit",
         [](const TempDir&) { return error_of(parser::parse_document(too_deep_source())); }, ErrorKind::limit,
         [](const TempDir&) { return fill(messages::source::section_too_deep, line_of(too_deep_source(), "1.1.1")); }},
        // The SIDECAR.
        {"an injection into a section that does not exist",
         [](const TempDir& dir) {
             return build_failure(project(dir, valid_source,
                                          "injections:\n  - type: paragraph\n    text: T\n    target:\n"
                                          "      section: \"9\"\n"),
                                  BuildStage::sidecar);
         },
         ErrorKind::sidecar, [](const TempDir&) { return fill(messages::inject::apply_injection, 0, "paragraph"); }},
        {"a SIDECAR that is not YAML",
         [](const TempDir& dir) { return build_failure(project(dir, valid_source, "a: [\n"), BuildStage::sidecar); },
         ErrorKind::sidecar, [](const TempDir&) { return std::string(messages::sidecar::parse_failed); }},
        {"a SIDECAR value nested past the limit",
         [](const TempDir& dir) {
             const std::string deep = "a: " + std::string(3000, '[') + std::string(3000, ']') + "\n";
             return build_failure(project(dir, valid_source, deep), BuildStage::sidecar);
         },
         ErrorKind::limit, [](const TempDir&) { return std::string(messages::sidecar::parse_failed); }},
        // The page.
        {"a figure outside the sandbox",
         [](const TempDir& dir) {
             BuildInputs inputs = project(dir, valid_source,
                                          "injections:\n  - type: figure\n    src: ../outside.png\n    target:\n"
                                          "      section: \"1\"\n");
             inputs.sandbox = true;
             return build_failure(inputs, BuildStage::render_inputs);
         },
         ErrorKind::sandbox,
         [](const TempDir&) { return fill(messages::sandbox::outside_render_root, "image", "../outside.png"); }},
        {"a template over 2 GiB", oversized_template, ErrorKind::limit,
         [](const TempDir&) { return std::string(messages::render::page_too_large); }},
    };
}

TEST(ErrorKinds, EachFailureIsClassifiedWhereItIsFound) {
    for (const std::vector<Case>& cases : {plan_and_file_cases(), document_cases()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const TempDir dir("kinds");
            const Error error = c.failure(dir);
            EXPECT_EQ(error.kind, c.kind) << error.message;
            const std::string message = c.message(dir);
            if (!message.empty()) {
                EXPECT_EQ(error.message, message);
            }
        }
    }
}

}  // namespace
}  // namespace vellumo::cli
