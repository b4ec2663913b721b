// The one build pipeline: texts from memory or disk, where it stops, what it
// looked up and how a failure is classified.

#include "build_pipeline.hpp"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>

#include "vellumo/test_support/temp_dir.hpp"
#include "vellumo/test_support/texts.hpp"

namespace vellumo::cli {
namespace {

using test_support::TempDir;
using test_support::with_front_matter;
using test_support::write_file;

const std::string valid_source = with_front_matter("1. Start\n\nFirst paragraph.\n");

const std::string outline_settings = "render:\n  outline:\n    title: \"Inhalt\"\n";

const std::string note_after_first_paragraph =
    "injections:\n"
    "  - type: admonition\n"
    "    level: info\n"
    "    title: Note\n"
    "    text: Added.\n"
    "    target:\n"
    "      section: \"1\"\n"
    "      after_paragraph: 0\n";

// A project directory with its source and, when given, its SIDECAR file.
BuildInputs project(const TempDir& dir, const std::string& source, const std::string* sidecar = nullptr) {
    write_file(dir / "input.vlm", source);
    BuildInputs inputs;
    inputs.input_file = dir / "input.vlm";
    inputs.root_dir = dir.path();
    inputs.sandbox_root = dir.path();
    if (sidecar) {
        std::filesystem::create_directories(dir / "SIDECAR");
        write_file(dir / "SIDECAR" / "sidecar.yaml", *sidecar);
        inputs.sidecar_file = dir / "SIDECAR" / "sidecar.yaml";
    }
    return inputs;
}

bool looked_up(const BuildResult& result, const std::string& role, const std::filesystem::path& path, bool read) {
    return std::ranges::any_of(result.files, [&](const FileLookedUp& file) {
        return file.role == role && file.path == path && file.read == read;
    });
}

TEST(BuildPipeline, BuildsBothTreesAndThePageInMemory) {
    const TempDir dir("pipeline");
    const BuildInputs inputs = project(dir, valid_source, &note_after_first_paragraph);
    const BuildResult result = build_document(inputs, PageOutput::in_memory);
    ASSERT_FALSE(result.failure) << result.failure->error.message;
    ASSERT_TRUE(result.base && result.injected && result.page);
    EXPECT_EQ(result.final_tree(), &*result.injected);
    EXPECT_NE(result.page->find("Added."), std::string::npos);
    EXPECT_TRUE(looked_up(result, "input file", inputs.input_file, true));
    EXPECT_TRUE(looked_up(result, "SIDECAR file", *inputs.sidecar_file, true));
    EXPECT_TRUE(looked_up(result, "template", dir / "SIDECAR/templates/base.html", false));
}

TEST(BuildPipeline, WithoutASidecarTheFinalTreeIsTheBaseTree) {
    const TempDir dir("pipeline");
    const BuildResult result = build_document(project(dir, valid_source), PageOutput::left_to_caller);
    ASSERT_FALSE(result.failure);
    EXPECT_EQ(result.final_tree(), &*result.base);
    EXPECT_FALSE(result.page);
    std::string streamed;
    ASSERT_TRUE(render_page(result, [&](std::string_view piece) { streamed += piece; }));
    EXPECT_EQ(streamed, *build_document(project(dir, valid_source), PageOutput::in_memory).page);
}

TEST(BuildPipeline, UnsavedTextsWinOverTheDiskForSourceSidecarAndSettings) {
    const TempDir dir("pipeline");
    BuildInputs inputs = project(dir, "not a document", &note_after_first_paragraph);
    inputs.unsaved[inputs.input_file] = with_front_matter("1. Start\n\nFirst paragraph.\n", "Unsaved title");
    inputs.unsaved[*inputs.sidecar_file] = outline_settings;
    const BuildResult result = build_document(inputs, PageOutput::in_memory);
    ASSERT_FALSE(result.failure) << result.failure->error.message;
    EXPECT_NE(result.page->find("Unsaved title"), std::string::npos);
    EXPECT_NE(result.page->find("Inhalt"), std::string::npos);  // the render settings of the unsaved text
    EXPECT_EQ(result.page->find("Added."), std::string::npos);  // the injection of the saved one is gone
}

struct StageCase {
    const char* name;
    std::string source;
    std::optional<std::string> sidecar;
    BuildStage stage;
    bool has_base;
};

class BuildPipelineStops : public testing::TestWithParam<StageCase> {};

TEST_P(BuildPipelineStops, AtTheFirstFailureWithWhatWasBuiltBefore) {
    const TempDir dir("pipeline");
    const StageCase& c = GetParam();
    const BuildResult result =
        build_document(project(dir, c.source, c.sidecar ? &*c.sidecar : nullptr), PageOutput::in_memory);
    ASSERT_TRUE(result.failure);
    EXPECT_TRUE(result.failed_at(c.stage));
    EXPECT_EQ(result.base.has_value(), c.has_base);
    EXPECT_FALSE(result.page);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, BuildPipelineStops,
    testing::Values(StageCase{"SourceRule", "no front matter\n", std::nullopt, BuildStage::source, false},
                    StageCase{"SidecarYaml", valid_source, "injections: [\n", BuildStage::sidecar, true},
                    StageCase{"SidecarTarget", valid_source,
                              "injections:\n  - type: admonition\n    level: info\n    text: x\n"
                              "    target:\n      section: \"9\"\n",
                              BuildStage::sidecar, true}),
    [](const testing::TestParamInfo<StageCase>& info) { return info.param.name; });

TEST(BuildPipeline, LenientModeCollectsTheWarningsAsValues) {
    const TempDir dir("pipeline");
    const std::string sidecar =
        "injections:\n  - type: admonition\n    level: info\n    text: x\n    target:\n      section: \"9\"\n";
    BuildInputs inputs = project(dir, valid_source, &sidecar);
    inputs.strict = false;
    const BuildResult result = build_document(inputs, PageOutput::in_memory);
    ASSERT_FALSE(result.failure) << result.failure->error.message;
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_EQ(result.warnings[0].list, "injections");
    EXPECT_EQ(result.warnings[0].entry, 0u);
    EXPECT_EQ(warning_lines(result.warnings), "WARN: " + result.warnings[0].message + "\n");
}

#ifndef _WIN32
TEST(BuildPipeline, ASourceThatIsNoFileIsClassifiedAsSuch) {
    const TempDir dir("pipeline");
    BuildInputs inputs = project(dir, valid_source);
    inputs.input_file = dir / "pipe.vlm";
    ASSERT_EQ(::mkfifo(inputs.input_file.c_str(), 0600), 0);
    const BuildResult fifo = build_document(inputs, PageOutput::in_memory);
    ASSERT_TRUE(fifo.failed_at(BuildStage::source));
    EXPECT_EQ(fifo.failure->error.kind, ErrorKind::not_a_file);

    inputs.input_file = dir / "missing.vlm";
    const BuildResult missing = build_document(inputs, PageOutput::in_memory);
    ASSERT_TRUE(missing.failed_at(BuildStage::source));
    EXPECT_NE(missing.failure->error.kind, ErrorKind::not_a_file);
    EXPECT_TRUE(looked_up(missing, "input file", inputs.input_file, false));
}
#endif

}  // namespace
}  // namespace vellumo::cli
