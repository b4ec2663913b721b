// Parses a source, applies a sidecar and renders the page with the built-in
// templates; prints "ok" when the page holds the title and the injected note.

#include <iostream>
#include <sstream>

#include "vellumo/inject.hpp"
#include "vellumo/parser.hpp"
#include "vellumo/render.hpp"

int main() {
    auto base = vellumo::parser::parse_document(
        "Consumer Title\n\n Author: A\n Version: v2026.04.19\n\n1. Only\n\nOne paragraph.\n");
    if (!base) {
        std::cerr << vellumo::format_error_report(base.error());
        return 1;
    }
    std::ostringstream warnings;
    auto document =
        vellumo::inject::inject_sidecar(*base,
                                        "injections: [{type: note, text: Injected note, target: {section: '1'}}]", true,
                                        warnings);
    if (!document) {
        std::cerr << vellumo::format_error_report(document.error());
        return 1;
    }
    auto page = vellumo::render::render_html(*document, vellumo::render::RenderInputs{});
    if (!page) {
        std::cerr << vellumo::format_error_report(page.error());
        return 1;
    }
    if (page->find("Consumer Title") == std::string::npos || page->find("Injected note") == std::string::npos) {
        std::cerr << "the page lacks the title or the note:\n" << *page;
        return 1;
    }
    std::cout << "ok\n";
    return 0;
}
