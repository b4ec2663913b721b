#include "init_command.hpp"

#include "path_display.hpp"
#include "vellumo/internal/file_io.hpp"
#include "vellumo/internal/messages.hpp"

namespace vellumo::cli {

namespace fs = std::filesystem;
namespace message = messages::init;

namespace {

// A failure to make the project: `text` naming `path`.
std::unexpected<Error> fail_at(messages::Message text, const fs::path& path) {
    return fail(ErrorKind::output_file, messages::fill(text, display(path)));
}

// The same, with the system's reason as its cause.
std::unexpected<Error> fail_at(messages::Message text, const fs::path& path, const std::error_code& ec) {
    return fail(os_error(ec).wrap(messages::fill(text, display(path))).with_kind(ErrorKind::output_file));
}

// The last component of a stored "/"-separated path, or nothing.
std::optional<std::string_view> last_component(std::string_view stored_path) {
    const auto slash = stored_path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? stored_path : stored_path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return name;
}

[[nodiscard]] Result<void> create_directories_or_fail(const fs::path& directory) {
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec) return fail_at(message::create_directory, directory, ec);
    return {};
}

[[nodiscard]] Result<void> write_embedded_file(const EmbeddedFile& file, const fs::path& destination, bool force) {
    const auto name = last_component(file.path);
    if (!name) return fail(ErrorKind::unclassified, messages::fill(message::unnamed_file, file.path));
    const fs::path target = destination / file_io::path_from_utf8(*name);
    std::error_code ec;
    if (!force && fs::exists(fs::symlink_status(target, ec))) return fail_at(message::file_exists, target);
    auto written = file_io::write_bytes(target, file.contents);
    if (!written)
        return fail(std::move(written)
                        .error()
                        .wrap(messages::fill(message::write_file, display(target)))
                        .with_kind(ErrorKind::output_file));
    return {};
}

// Checks the target: created when missing; an existing one must be a directory,
// and an empty one unless `force` is given.
[[nodiscard]] Result<void> prepare_target(const fs::path& target, bool force) {
    std::error_code ec;
    if (!fs::exists(target, ec)) return create_directories_or_fail(target);
    if (!fs::is_directory(target, ec)) return fail_at(message::target_not_directory, target);

    fs::directory_iterator entries(target, ec);
    if (ec) return fail_at(message::read_target, target, ec);
    if (entries != fs::directory_iterator() && !force) return fail_at(message::target_not_empty, target);
    return {};
}

// Refuses when anything that the walk would create or replace below
// `destination` is a symbolic link: writing through it would change files
// outside the target. `destination` itself may be one.
[[nodiscard]] Result<void> check_no_links_below(const EmbeddedDir& dir, const fs::path& destination) {
    for (const EmbeddedEntry& entry : dir.entries) {
        const auto name = last_component(entry.file ? entry.file->path : entry.dir->path);
        if (!name) continue;  // reported by the walk
        const fs::path target = destination / file_io::path_from_utf8(*name);
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(target, ec);
        if (fs::is_symlink(status)) return fail_at(message::symbolic_link, target);
        if (entry.dir && fs::is_directory(status)) {
            if (auto checked = check_no_links_below(*entry.dir, target); !checked)
                return forward_error(std::move(checked));
        }
    }
    return {};
}

}  // namespace

Result<void> write_embedded_dir(const EmbeddedDir& dir, const fs::path& destination, bool force) {
    if (auto created = create_directories_or_fail(destination); !created) return forward_error(std::move(created));
    for (const EmbeddedEntry& entry : dir.entries) {
        if (entry.file) {
            if (auto r = write_embedded_file(*entry.file, destination, force); !r) return forward_error(std::move(r));
            continue;
        }
        const auto name = last_component(entry.dir->path);
        if (!name) return fail(ErrorKind::unclassified, messages::fill(message::unnamed_directory, entry.dir->path));
        if (auto r = write_embedded_dir(*entry.dir, destination / file_io::path_from_utf8(*name), force); !r)
            return forward_error(std::move(r));
    }
    return {};
}

Result<void> run_init(const InitCommand& command) {
    const EmbeddedDir& project = command.minimal ? minimal_project() : sample_project();
    if (auto ready = prepare_target(command.path, command.force); !ready) return forward_error(std::move(ready));
    if (auto checked = check_no_links_below(project, command.path); !checked) return forward_error(std::move(checked));
    return write_embedded_dir(project, command.path, command.force);
}

}  // namespace vellumo::cli
