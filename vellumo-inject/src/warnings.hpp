#pragma once

// Strict and lenient handling of recoverable problems.

#include <ostream>
#include <string>
#include <string_view>

#include "vellumo/error.hpp"

namespace vellumo::inject {

// Writes "WARN: <message>" and a line feed in one piece, at once.
inline void write_warning(std::ostream& warnings, std::string_view message) {
    std::string line = "WARN: ";
    line += message;
    line += '\n';
    warnings << line << std::flush;
}

// Strict: `message` becomes the error. Lenient: a warning line, and success.
[[nodiscard]] inline Result<void> strict_error_or_warning(bool strict, std::ostream& warnings, std::string message) {
    if (strict) return fail(std::move(message));
    write_warning(warnings, message);
    return {};
}

}  // namespace vellumo::inject
