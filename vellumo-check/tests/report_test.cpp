// The two report forms: the compiler form that editors and CI annotate, and
// the documented JSON shape.

#include <gtest/gtest.h>

#include "vellumo/check.hpp"

namespace vellumo::check {
namespace {

// Returns the path in generic form, with '/' separators, so the expected file names read the same
// on every platform.
std::string as_given(const std::filesystem::path& path) { return path.generic_string(); }

// The first entry has a start, no end and a hint. The second has an empty start, an end of 3:9, a
// message with quotes and an empty hint.
const std::vector<Diagnostic> two = {
    {"input.vlm",
     {12, 1},
     std::nullopt,
     Severity::warning,
     "bold-first-line",
     "the first line of this 2-line paragraph is shown in bold",
     "join the lines"},
    {"SIDECAR/sidecar.yaml", {}, Position{3, 9}, Severity::error, "sidecar", "a \"quoted\" reason", ""},
};

TEST(CheckReport, TextIsOneLinePerDiagnosticWithItsHintBelow) {
    // The second diagnostic's empty start is expected as 1:1. Its end is not shown, its quotes
    // stay unescaped, and its empty hint adds no hint line.
    EXPECT_EQ(format_text(two, as_given),
              "input.vlm:12:1: warning: the first line of this 2-line paragraph is shown in bold [bold-first-line]\n"
              "  hint: join the lines\n"
              "SIDECAR/sidecar.yaml:1:1: error: a \"quoted\" reason [sidecar]\n");
    // No diagnostics give an empty text, not even a newline.
    EXPECT_EQ(format_text({}, as_given), "");
}

TEST(CheckReport, JsonHasExactlyTheDocumentedFields) {
    // Every field appears in a fixed order. The first entry's missing end comes out as null, the
    // empty hint as "", and the quotes are escaped.
    EXPECT_EQ(format_json(two, as_given),
              "[\n"
              "  {\n"
              "    \"file\": \"input.vlm\",\n"
              "    \"line\": 12,\n"
              "    \"column\": 1,\n"
              "    \"end_line\": null,\n"
              "    \"end_column\": null,\n"
              "    \"severity\": \"warning\",\n"
              "    \"code\": \"bold-first-line\",\n"
              "    \"message\": \"the first line of this 2-line paragraph is shown in bold\",\n"
              "    \"hint\": \"join the lines\"\n"
              "  },\n"
              "  {\n"
              "    \"file\": \"SIDECAR/sidecar.yaml\",\n"
              "    \"line\": 1,\n"
              "    \"column\": 1,\n"
              "    \"end_line\": 3,\n"
              "    \"end_column\": 9,\n"
              "    \"severity\": \"error\",\n"
              "    \"code\": \"sidecar\",\n"
              "    \"message\": \"a \\\"quoted\\\" reason\",\n"
              "    \"hint\": \"\"\n"
              "  }\n"
              "]\n");
    // No diagnostics give an empty array on one line.
    EXPECT_EQ(format_json({}, as_given), "[]\n");
}

}  // namespace
}  // namespace vellumo::check
