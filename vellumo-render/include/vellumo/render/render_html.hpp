#pragma once

#include <filesystem>
#include <string>

#include "vellumo/ast/document.hpp"

namespace vellumo::render {

// Renders the whole self-contained HTML page. Every relative path (the
// settings in SIDECAR/sidecar.yaml, templates, style sheets, images) resolves
// against `render_root`. Never fails and prints nothing: unreadable files fall
// back to defaults.
std::string render_html(const ast::Document& document, const std::filesystem::path& render_root);

// The same page, written into `out` in place of its content, so that a caller
// that has written other outputs before reuses one text's memory.
void render_html(const ast::Document& document, const std::filesystem::path& render_root, std::string& out);

}  // namespace vellumo::render
