#include "sandbox.hpp"

#include <algorithm>
#include <string>
#include <system_error>
#include <variant>

#include "vellumo/internal/file_io.hpp"
#include "vellumo/internal/messages.hpp"

namespace vellumo::render {

namespace fs = std::filesystem;

namespace {

// True when `path` is `directory` or lies below it; both with their links resolved.
bool is_within(const fs::path& path, const fs::path& directory) {
    return std::mismatch(directory.begin(), directory.end(), path.begin(), path.end()).first == directory.end();
}

}  // namespace

Sandbox::Sandbox(const fs::path& render_root, const fs::path& boundary) {
    std::error_code error;
    const fs::path root = fs::canonical(render_root, error);
    if (error) return;
    boundary_ = boundary.empty() ? root : fs::canonical(boundary, error);
    if (error) {
        boundary_.clear();
        return;
    }
    if (is_within(root, boundary_)) {
        // A boundary above the render root (a SIDECAR file at the top of a
        // drive) holds nothing that a path below the root could not name.
        boundary_ = root;
    } else if (is_within(boundary_, root)) {
        boundary_in_root_ = boundary_.lexically_relative(root);
    } else {
        boundary_.clear();
    }
}

std::optional<fs::path> Sandbox::below_boundary(std::string_view reference) const {
    const fs::path written = file_io::path_from_utf8(reference);
    if (boundary_.empty() || written.has_root_path()) return std::nullopt;
    const fs::path normal = written.lexically_normal();
    if (!normal.empty() && *normal.begin() == "..") return std::nullopt;
    // The names as written, for the system to resolve (a ".." after a link
    // is not the lexical one), less the boundary's own names in front.
    auto name = written.begin();
    const auto skip_current = [&] {
        while (name != written.end() && (name->empty() || *name == ".")) ++name;
    };
    for (const fs::path& part : boundary_in_root_) {
        skip_current();
        if (name == written.end() || *name != part) return std::nullopt;
        ++name;
    }
    skip_current();
    fs::path below;
    for (; name != written.end(); ++name) below /= *name;
    if (below.empty()) return fs::path(".");
    return below;
}

Error Sandbox::outside(InputRole role, std::string_view reference) const {
    return outside_sandbox_error(input_role_name(role), reference, boundary_in_root_.empty() ? fs::path() : boundary_);
}

Result<std::optional<file_io::OpenFile>> Sandbox::open(InputRole role, std::string_view reference) const {
    const std::optional<fs::path> below = below_boundary(reference);
    if (!below) return fail(outside(role, reference));
    file_io::BeneathOpen opened = file_io::open_beneath(boundary_, *below);
    if (std::holds_alternative<file_io::OutsideBoundary>(opened)) return fail(outside(role, reference));
    auto* file = std::get_if<file_io::OpenFile>(&opened);
    if (!file) return std::nullopt;
    if (file->link_count() > 1) return fail(hard_linked_error(input_role_name(role), reference));
    return std::optional<file_io::OpenFile>(std::move(*file));
}

Error outside_sandbox_error(std::string_view role, std::string_view path, const fs::path& boundary) {
    if (boundary.empty())
        return Error(ErrorKind::sandbox, messages::fill(messages::sandbox::outside_render_root, role, path));
    return Error(ErrorKind::sandbox,
                 messages::fill(messages::sandbox::outside_project, role, file_io::path_to_utf8(boundary), path));
}

Error hard_linked_error(std::string_view role, std::string_view path) {
    return Error(ErrorKind::sandbox, messages::fill(messages::sandbox::hard_linked, role, path));
}

}  // namespace vellumo::render
