#pragma once

// Readable GoogleTest output for error values and for table rows.

#include <ostream>

#include "vellumo/error.hpp"

namespace vellumo {

inline void PrintTo(const Error& error, std::ostream* out) { *out << format_error_report(error); }

}  // namespace vellumo

// Table rows print as their `name`.
#define VELLUMO_PRINT_CASE_BY_NAME(Case) \
    inline void PrintTo(const Case& row, std::ostream* out) { *out << row.name; }
