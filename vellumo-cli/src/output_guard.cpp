#include "output_guard.hpp"

#include <optional>
#include <variant>

#include "path_display.hpp"
#include "vellumo/internal/file_io.hpp"
#include "vellumo/internal/messages.hpp"

namespace vellumo::cli {

namespace fs = std::filesystem;

namespace {

// Where a path leads: the existing file, or the place where writing would
// create one.
using FileLocation = std::variant<file_io::FileIdentity, fs::path>;

FileLocation locate(const fs::path& path) {
    if (const auto identity = file_io::file_identity(path)) return *identity;
    std::error_code error;
    fs::path place = fs::weakly_canonical(fs::absolute(path, error), error);
    if (error) place = fs::absolute(path, error).lexically_normal();
    return place;
}

std::string failure_of(const OutputFileRole& output) { return messages::fill(output.failure, display(output.path)); }

Error same_file(const OutputFileRole& output, const std::string& role, const fs::path& path) {
    return Error(ErrorKind::output_file, messages::fill(messages::cli::same_file, role, display(path)))
        .wrap(failure_of(output));
}

}  // namespace

Result<void> check_outputs(const std::vector<OutputFileRole>& outputs, const std::vector<InputFileRole>& inputs) {
    std::vector<std::optional<file_io::FileIdentity>> input_identities;
    input_identities.reserve(inputs.size());
    for (const InputFileRole& input : inputs) input_identities.push_back(file_io::file_identity(input.path));

    std::vector<FileLocation> written;
    for (const OutputFileRole& output : outputs) {
        if (auto replaceable = file_io::check_replaceable(output.path); !replaceable)
            return fail(std::move(replaceable).error().wrap(failure_of(output)).with_kind(ErrorKind::output_file));

        const FileLocation location = locate(output.path);
        if (const auto* identity = std::get_if<file_io::FileIdentity>(&location)) {
            for (std::size_t i = 0; i < inputs.size(); ++i) {
                if (input_identities[i] == *identity) return fail(same_file(output, inputs[i].role, inputs[i].path));
            }
        }
        for (std::size_t i = 0; i < written.size(); ++i) {
            if (written[i] == location) return fail(same_file(output, outputs[i].role, outputs[i].path));
        }
        written.push_back(location);
    }
    return {};
}

}  // namespace vellumo::cli
