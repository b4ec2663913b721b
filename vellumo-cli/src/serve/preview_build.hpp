#pragma once

// One build of the live preview: the inputs resolved afresh (so that a
// SIDECAR created or removed in a project is noticed), the page built in
// memory, and the files to watch until the next build.

#include <filesystem>
#include <string>
#include <vector>

#include "build_plan.hpp"
#include "command_line.hpp"
#include "vellumo/error.hpp"
#include "vellumo/render.hpp"

namespace vellumo::cli::serve {

struct PreviewBuild {
    Result<std::string> page;  // the page as `build` would write it, or the failure
    std::string warnings;      // the injector's warning lines, as `build` prints them
    std::vector<std::filesystem::path> watched;
    // The source or the SIDECAR file is there but is not a file's contents
    // (a directory, a named pipe, a device): no later build can succeed.
    bool input_unusable = false;
    std::vector<render::SectionSpan> sections{};  // where the sections' elements lie in the page

    // For a failed build: the warnings and the error report, exactly as
    // `build` prints them.
    std::string report() const;
};

// What `serve` builds from: `build`'s input, SIDECAR and flags.
InputSelection preview_selection(const ServeCommand& command);

PreviewBuild build_preview(const ServeCommand& command);

}  // namespace vellumo::cli::serve
