// vellumo-gen-source BYTES [--markdown] > file
// Writes a generated source of about BYTES bytes to standard output.

#include <cstdlib>
#include <iostream>
#include <string>

#include "source_generator.hpp"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: vellumo-gen-source BYTES [--markdown]\n";
        return 2;
    }
    const auto bytes = std::strtoull(argv[1], nullptr, 10);
    const bool markdown = argc > 2 && std::string(argv[2]) == "--markdown";
    const auto format = markdown ? vellumo::bench::SourceFormat::markdown : vellumo::bench::SourceFormat::text;
    std::cout << vellumo::bench::generate_source(bytes, format);
    return 0;
}
