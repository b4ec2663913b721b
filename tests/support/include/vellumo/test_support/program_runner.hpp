#pragma once

// Runs the real vellumo-cli binary the way a user does, capturing its exit
// status and both output streams. Failures to run it at all throw SupportError
// (see temp_dir.hpp); what the program itself does is the test's to check.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "vellumo/test_support/temp_dir.hpp"

namespace vellumo::test_support {

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs vellumo-cli with `args` in the working directory `cwd`.
ProgramRun run_program(const std::vector<std::string>& args, const std::filesystem::path& cwd);

// The same with `input` as its standard input (read from a file, so the
// program sees the end of its input after the last byte).
ProgramRun run_program_with_input(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                                  const std::string& input);

#ifndef _WIN32
// The same with the process's address space limited to `kib` KiB (ulimit -v).
ProgramRun run_program_with_address_space(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                                          std::size_t kib);

// The same with the size of every file the process writes limited to `blocks`
// blocks (ulimit -f), as on a full disk.
ProgramRun run_program_with_file_size_limit(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                                            std::size_t blocks);
#endif

}  // namespace vellumo::test_support
