// Reads the page's inputs below a render root, inside the sandbox, and renders
// the page; prints "ok" when the page uses the paragraph template found there.
// Reading files is what the renderer's library carries of the platform layer:
// this program links and runs only when the installed library holds it whole.
//
//   vellumo-consumer-render-root RENDER_ROOT

#include <iostream>

#include "vellumo/parser.hpp"
#include "vellumo/render.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: vellumo-consumer-render-root RENDER_ROOT\n";
        return 2;
    }
    auto document = vellumo::parser::parse_document(
        "Render Root Title\n\n Author: A\n Version: v2026.04.19\n\n1. Only\n\nOne paragraph.\n");
    if (!document) {
        std::cerr << vellumo::format_error_report(document.error());
        return 1;
    }
    auto inputs = vellumo::render::load_render_inputs(*document, argv[1], {.sandbox = true});
    if (!inputs) {
        std::cerr << vellumo::format_error_report(inputs.error());
        return 1;
    }
    auto page = vellumo::render::render_html(*document, *inputs);
    if (!page) {
        std::cerr << vellumo::format_error_report(page.error());
        return 1;
    }
    if (page->find("<p class=\"from-render-root\">One paragraph.</p>") == std::string::npos) {
        std::cerr << "the page lacks the paragraph from the render root's template:\n" << *page;
        return 1;
    }
    std::cout << "ok\n";
    return 0;
}
