#pragma once

// The sandbox of a build of an untrusted project: the files that the page is
// made from are opened inside the boundary only.

#include <filesystem>
#include <optional>
#include <string_view>

#include "vellumo/error.hpp"
#include "vellumo/internal/open_file.hpp"
#include "vellumo/render.hpp"

namespace vellumo::render {

class Sandbox {
public:
    // `boundary` is the render root or a directory below it; empty: the
    // render root. When neither can be resolved, nothing is inside.
    Sandbox(const std::filesystem::path& render_root, const std::filesystem::path& boundary);

    // The file that `reference` names below the render root, opened inside
    // the boundary; nothing when it cannot be opened (it falls back). Fails
    // when the path leads outside or the file has more than one hard link.
    [[nodiscard]] Result<std::optional<file_io::OpenFile>> open(InputRole role, std::string_view reference) const;

    // Whether `reference` is written as a path inside the boundary (where
    // it then leads is for open to find out).
    [[nodiscard]] bool names_inside(std::string_view reference) const { return below_boundary(reference).has_value(); }

private:
    // The path below the boundary that `reference` is written as, or nothing
    // when it is absolute, climbs out, or starts outside the boundary.
    [[nodiscard]] std::optional<std::filesystem::path> below_boundary(std::string_view reference) const;
    [[nodiscard]] Error outside(InputRole role, std::string_view reference) const;

    std::filesystem::path boundary_;          // with its links resolved; empty: nothing is inside
    std::filesystem::path boundary_in_root_;  // its names below the render root, none when it is the root
};

}  // namespace vellumo::render
