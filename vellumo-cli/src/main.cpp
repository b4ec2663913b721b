#include <iostream>
#include <string>
#include <vector>

#include "run.hpp"
#include "vellumo/internal/file_io.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "vellumo/internal/windows_text.hpp"
#endif

namespace {

int run_with(const std::vector<std::string>& args) {
    vellumo::file_io::remove_unfinished_writes_on_interrupt();
    std::ios::sync_with_stdio(false);
    const int status = vellumo::cli::run(args, std::cout, std::cerr);
    std::cout.flush();
    return status;
}

}  // namespace

#ifdef _WIN32

// The wide entry point sees every character of the command line (the narrow
// one only what the ANSI code page holds); the arguments go on as UTF-8.
// Standard output and error are binary, so lines end in "\n" as elsewhere.
int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(vellumo::file_io::utf8_from_wide(argv[i]));
    return run_with(args);
}

#else

int main(int argc, char** argv) { return run_with({argv + 1, argv + argc}); }

#endif
