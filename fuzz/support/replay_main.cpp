// Runs saved inputs through a harness without libFuzzer, so that ordinary
// builds replay every committed corpus entry and every crash found so far.
//
//   replay_<harness> PATH...   (files, or directories whose files are run in name order)
//
// A missing path is skipped: a harness may have no regressions yet. Any failed
// property or sanitizer report aborts the process, which fails the test.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "vellumo/internal/file_io.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputs_below(const fs::path& path) {
    std::vector<fs::path> files;
    if (fs::is_regular_file(path)) files.push_back(path);
    if (fs::is_directory(path))
        for (const auto& entry : fs::directory_iterator(path))
            if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        for (const fs::path& file : inputs_below(argv[i])) {
            const auto bytes = vellumo::file_io::read_bytes(file);
            if (!bytes) {
                std::fprintf(stderr, "cannot read %s: %s\n", vellumo::file_io::path_to_utf8(file).c_str(),
                             bytes.error().message.c_str());
                return 1;
            }
            std::fprintf(stderr, "replaying %s\n", vellumo::file_io::path_to_utf8(file).c_str());
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
            ++count;
        }
    }
    std::printf("%zu inputs replayed\n", count);
    return 0;
}
