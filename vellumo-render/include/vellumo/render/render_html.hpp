#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "vellumo/ast/document.hpp"
#include "vellumo/error.hpp"
#include "vellumo/render/render_inputs.hpp"

namespace vellumo::render {

// The error of a page over the size limit.
inline constexpr std::string_view page_too_large_message = "the HTML page would exceed 2 GiB";

// Renders the whole self-contained HTML page from the tree and the files that
// load_render_inputs read for it; reads no file and prints nothing. Fails only
// when the page would exceed 2 GiB (templates that repeat a placeholder
// multiply the size of what they wrap at every level of nesting).
[[nodiscard]] Result<std::string> render_html(const ast::Document& document, const RenderInputs& inputs);

// The same page handed to `out` in pieces as it is produced, never held whole.
// On failure the pieces handed on so far are not a page and must be dropped.
[[nodiscard]] Result<void> render_html(const ast::Document& document, const RenderInputs& inputs,
                                       const std::function<void(std::string_view)>& out);

// Loads what the page needs from below `render_root` (load_render_inputs,
// without the sandbox), then renders it as above.
[[nodiscard]] Result<std::string> render_html(const ast::Document& document, const std::filesystem::path& render_root);

}  // namespace vellumo::render
