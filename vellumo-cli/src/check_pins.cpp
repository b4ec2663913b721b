#include "check_pins.hpp"

#include <system_error>

#include "path_display.hpp"
#include "pins.hpp"
#include "vellumo/internal/file_io.hpp"
#include "vellumo/internal/messages.hpp"

namespace vellumo::cli {

namespace fs = std::filesystem;

namespace {

fs::path lock_path(const BuildInputs& inputs) {
    return inputs.sidecar_file->parent_path() / fs::path(check::pins::lock_file_name);
}

[[nodiscard]] Result<void> write_lock(const BuildInputs& inputs, const ast::Document& base,
                                      const inject::SidecarOutline& outline) {
    const fs::path path = lock_path(inputs);
    if (auto written = file_io::write_bytes(path, check::pins::write_lock(base, outline)); !written)
        return forward_error(std::move(written), messages::fill(messages::check::write_lock, display(path)));
    return {};
}

// The lock's text, or nothing when there is no lock yet.
[[nodiscard]] Result<std::optional<std::string>> read_lock(const BuildInputs& inputs) {
    const fs::path path = lock_path(inputs);
    std::error_code ec;
    if (!fs::exists(path, ec)) return std::nullopt;
    auto text = file_io::read_bytes(path);
    if (!text) return forward_error(std::move(text), messages::fill(messages::check::read_lock, display(path)));
    return std::optional<std::string>(std::move(*text));
}

}  // namespace

bool pins_apply(bool write_pins, const BuildInputs& inputs) {
    if (!inputs.sidecar_file) return false;
    std::error_code ec;
    return write_pins || fs::exists(lock_path(inputs), ec);
}

Result<std::vector<check::Diagnostic>> pin_diagnostics(bool write_pins, const BuildInputs& inputs,
                                                       const BuildResult& result,
                                                       const inject::SidecarOutline& outline) {
    if (write_pins) {
        // Only a SIDECAR that applies says where its entries stand.
        if (result.failed_at(BuildStage::sidecar)) return std::vector<check::Diagnostic>{};
        if (auto written = write_lock(inputs, *result.base, outline); !written)
            return forward_error(std::move(written));
        return std::vector<check::Diagnostic>{};
    }
    auto lock = read_lock(inputs);
    if (!lock) return forward_error(std::move(lock));
    if (!*lock) return std::vector<check::Diagnostic>{};
    return check::pins::compare_pins(*result.base, outline, **lock, *inputs.sidecar_file, lock_path(inputs))
        .diagnostics;
}

Result<bool> fix_moved_entries(const BuildInputs& inputs, const BuildResult& result,
                               const inject::SidecarOutline& outline) {
    auto lock = read_lock(inputs);
    if (!lock) return forward_error(std::move(lock));
    if (!*lock) return false;
    const auto comparison =
        check::pins::compare_pins(*result.base, outline, **lock, *inputs.sidecar_file, lock_path(inputs));
    if (comparison.moves.empty()) return false;
    auto fixed = check::pins::fix_positions(result.sidecar_text, comparison.moves);
    if (!fixed) return forward_error(std::move(fixed));
    auto outline_fixed = inject::outline_sidecar(fixed->text);
    if (!outline_fixed) return forward_error(std::move(outline_fixed));

    const fs::path sidecar = *inputs.sidecar_file;
    const std::string failure = messages::fill(messages::check::fix_sidecar, display(sidecar));
    auto on_disk = file_io::read_bytes(sidecar);
    if (!on_disk) return forward_error(std::move(on_disk), failure);
    if (*on_disk != result.sidecar_text)
        return fail(Error(ErrorKind::input_file, messages::check::sidecar_changed).wrap(failure));
    if (auto written = file_io::write_bytes(sidecar, fixed->text); !written)
        return forward_error(std::move(written), failure);
    if (auto written = write_lock(inputs, *result.base, *outline_fixed); !written)
        return forward_error(std::move(written));
    return true;
}

}  // namespace vellumo::cli
