/*
 * Reports a failed property on standard error with the caller's file and line, then aborts the
 * process.
 */
#include "check.hpp"

#include <cstdio>
#include <cstdlib>

namespace vellumo::fuzz {

void fail_property(std::string_view what, std::source_location where) {
    std::fprintf(stderr, "\nproperty failed at %s:%u: %.*s\n", where.file_name(), static_cast<unsigned>(where.line()),
                 static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace vellumo::fuzz
