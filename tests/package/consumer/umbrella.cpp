// The umbrella header alone: parses a source and prints "ok" when its AST JSON
// text holds the title.

#include <iostream>

#include "vellumo/vellumo.hpp"

int main() {
    auto document = vellumo::parser::parse_document("Umbrella Title\n\n Author: A\n Version: v2026.04.19\n\n1. Only\n");
    if (!document) {
        std::cerr << vellumo::format_error_report(document.error());
        return 1;
    }
    const std::string json = vellumo::ast::to_json(*document);
    if (json.find("\"Umbrella Title\"") == std::string::npos) {
        std::cerr << "unexpected AST JSON:\n" << json;
        return 1;
    }
    std::cout << "ok\n";
    return 0;
}
