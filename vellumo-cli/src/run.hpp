#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vellumo::cli {

// Runs one command line and returns the exit status: 0 success (also after
// help or version), 1 a failed command (its report on `err`), 2 a usage error.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vellumo::cli
