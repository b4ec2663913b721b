// A program that embeds Vellumo: a TEXT source and a sidecar held in the
// program become one self-contained HTML page.
//
//   vellumo-embed-example PAGE [RENDER_ROOT]
//
// The templates, style sheets and images are looked for below RENDER_ROOT
// (default: the current directory), never outside it; whatever is missing
// there falls back to the built-in templates.

#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>

#include "vellumo/vellumo.hpp"

namespace {

constexpr std::string_view source = R"(Embedding Vellumo
A page made by a program of its own.

 Author: Example Author
 Version: v2026.04.19

1. Parsing

The source is parsed into the document tree.

2. Rendering

The tree becomes one HTML page.
)";

constexpr std::string_view sidecar = R"(injections:
  - type: note
    text: This note comes from the sidecar.
    target: {section: "1", after_paragraph: 0}
)";

int fail_with(const vellumo::Error& error) {
    std::cerr << vellumo::format_error_report(error);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: vellumo-embed-example PAGE [RENDER_ROOT]\n";
        return 2;
    }
    auto base = vellumo::parser::parse_document(std::string(source));
    if (!base) return fail_with(base.error());

    std::ostringstream warnings;  // strict: problems are errors, no warnings are written
    auto document = vellumo::inject::inject_sidecar(*base, sidecar, /*strict=*/true, warnings);
    if (!document) return fail_with(document.error());

    auto inputs = vellumo::render::load_render_inputs(*document, argc == 3 ? argv[2] : ".", {.sandbox = true});
    if (!inputs) return fail_with(inputs.error());

    auto page = vellumo::render::render_html(*document, *inputs);
    if (!page) return fail_with(page.error());

    std::ofstream out(argv[1], std::ios::binary);
    out << *page;
    if (!out.flush()) {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 1;
    }
    std::cout << "wrote " << argv[1] << " (" << page->size() << " bytes)\n";
    return 0;
}
