#pragma once

// Strict and lenient handling of recoverable problems.

#include <string>
#include <string_view>

#include "vellumo/error.hpp"
#include "vellumo/inject.hpp"
#include "vellumo/internal/messages.hpp"

namespace vellumo::inject {

// Where the warnings of the entry being applied go: the caller's sink, told
// which entry each warning belongs to.
class WarningReport {
public:
    explicit WarningReport(const WarningSink& sink) : sink_(sink) {}

    // The entry that the following warnings belong to.
    void start_entry(std::string_view list, std::size_t entry) {
        list_ = list;
        entry_ = entry;
    }

    void write(std::string_view key, std::string message) const {
        if (sink_) sink_(Warning{.list = list_, .entry = entry_, .key = key, .message = std::move(message)});
    }

private:
    const WarningSink& sink_;
    std::string_view list_;
    std::size_t entry_ = 0;
};

// Reports `message` as a warning of the current entry, naming `key`.
inline void write_warning(const WarningReport& warnings, std::string message, std::string_view key) {
    warnings.write(key, std::move(message));
}

// Strict: `message` becomes the error. Lenient: a warning naming `key`, and
// success.
[[nodiscard]] inline Result<void> strict_error_or_warning(bool strict, const WarningReport& warnings,
                                                          std::string message, std::string_view key) {
    if (strict) return fail(ErrorKind::sidecar, message);
    write_warning(warnings, std::move(message), key);
    return {};
}

}  // namespace vellumo::inject
