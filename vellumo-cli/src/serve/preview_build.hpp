#pragma once

// One build of the live preview: the plan resolved afresh (so that a SIDECAR
// created or removed in a project is noticed), the page built in memory, and
// the files to watch until the next build.

#include <filesystem>
#include <string>
#include <vector>

#include "build_plan.hpp"
#include "command_line.hpp"
#include "vellumo/error.hpp"

namespace vellumo::cli::serve {

struct PreviewBuild {
    Result<std::string> page;  // the page as `build` would write it, or the failure
    std::string warnings;      // the injector's warning lines, as `build` prints them
    std::vector<std::filesystem::path> watched;

    // For a failed build: the warnings and the error report, exactly as
    // `build` prints them.
    std::string report() const;
};

// The BuildCommand whose plan `serve` uses: `build`'s with the same input,
// SIDECAR and flags. No output is ever written, but file mode needs an
// output path to resolve, so a placeholder stands in for it.
BuildCommand preview_build_command(const ServeCommand& command);

PreviewBuild build_preview(const ServeCommand& command);

// Whether a failed build can never be followed by a good one: the source or
// the SIDECAR is there but is not a regular file (a named pipe, a device).
bool input_unusable(const ServeCommand& command);

}  // namespace vellumo::cli::serve
