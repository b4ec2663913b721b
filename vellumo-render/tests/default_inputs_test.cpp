// The paths the renderer looks for whatever the settings say, by the role of
// the file: what the check command keeps quiet about when it is missing.

#include <gtest/gtest.h>

#include <string>

#include "default_inputs.hpp"

namespace vellumo::render {
namespace {

struct Case {
    InputRole role;
    std::string reference;
    bool is_default;
};

TEST(DefaultPaths, AreTheDefaultsOfTheirOwnRoleOnly) {
    const Case cases[] = {
        {InputRole::settings, "SIDECAR/sidecar.yaml", true},
        {InputRole::template_file, "SIDECAR/templates/base.html", true},
        {InputRole::template_file, "SIDECAR/templates/table.html", true},
        {InputRole::template_file, "SIDECAR/templates/code_block.html", true},
        {InputRole::template_file, "SIDECAR/templates/code-block.html", true},  // the code block's second name
        {InputRole::style_sheet, "SIDECAR/css/reset.css", true},
        {InputRole::style_sheet, "SIDECAR/css/header.css", true},
        // Written by the project, or the default of another role.
        {InputRole::template_file, "SIDECAR/templates/mine.html", false},
        {InputRole::template_file, "./SIDECAR/templates/base.html", false},
        {InputRole::template_file, "SIDECAR/css/reset.css", false},
        {InputRole::template_file, "SIDECAR/sidecar.yaml", false},
        {InputRole::style_sheet, "SIDECAR/templates/code-block.html", false},
        {InputRole::style_sheet, "SIDECAR/css/cover.css", false},  // the cover has no default
        {InputRole::style_sheet, "", false},
        {InputRole::settings, "SIDECAR/css/reset.css", false},
        {InputRole::image, "SIDECAR/assets/imgs/header.svg", false},
        {InputRole::image, "SIDECAR/templates/base.html", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(input_role_name(c.role)) + " " + c.reference);
        EXPECT_EQ(is_default_path(c.role, c.reference), c.is_default);
    }
}

}  // namespace
}  // namespace vellumo::render
