#pragma once

// Runs the real vellumo-cli binary the way a user does, capturing its exit
// status and both output streams, inside a scratch directory.

#include <filesystem>
#include <string>
#include <vector>

namespace vellumo::cli::testing {

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// A fresh directory below the system's temporary directory, removed afterwards.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }

    // Writes a file (creating parent directories) and returns its path.
    std::filesystem::path write(const std::filesystem::path& relative, std::string_view bytes) const;

private:
    std::filesystem::path path_;
};

// Runs vellumo-cli with `args` in the working directory `cwd`.
ProgramRun run_program(const std::vector<std::string>& args, const std::filesystem::path& cwd);

#ifndef _WIN32
// The same with the process's address space limited to `kib` KiB (ulimit -v).
ProgramRun run_program_with_address_space(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                                          std::size_t kib);

// The same with the size of every file the process writes limited to `blocks`
// blocks (ulimit -f), as on a full disk.
ProgramRun run_program_with_file_size_limit(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                                            std::size_t blocks);
#endif

// The whole content of a file; fails the current test when it cannot be read.
std::string read_file(const std::filesystem::path& path);

}  // namespace vellumo::cli::testing
