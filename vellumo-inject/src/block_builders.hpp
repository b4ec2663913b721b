#pragma once

// The new blocks that `injections` entries add. Each builder takes the entry and
// its 0-based position in the `injections` list, and returns the node or the
// entry's problem as an error.

#include <cstddef>

#include "sidecar_model.hpp"
#include "vellumo/ast/document.hpp"
#include "vellumo/error.hpp"

namespace vellumo::inject {

// A paragraph of `text`; fails with "paragraph injection requires text".
[[nodiscard]] Result<ast::Node> build_paragraph(const InjectionSpec& entry, std::size_t position);

// A figure of `src` with `alt`, `caption` and `width`; render hints from
// `render_hints` plus `alignment`. Fails with "figure injection requires src".
[[nodiscard]] Result<ast::Node> build_figure(const InjectionSpec& entry, std::size_t position);

// A code block of `content`, or `code` when `content` is absent; fails with
// "code_block injection requires content or code".
[[nodiscard]] Result<ast::Node> build_code_block(const InjectionSpec& entry, std::size_t position);

// A table from the first source present: `data_source` (with `columns`),
// `csv`, or `headers` with `rows`. Fails with "table injection requires
// data_source, csv, or headers+rows", or with the CSV reader's error.
[[nodiscard]] Result<ast::Node> build_table(const InjectionSpec& entry, std::size_t position);

// An admonition of `level` (or the type's default level) holding `text` as
// one paragraph when present; `title` goes to the render hints. Never fails.
[[nodiscard]] Result<ast::Node> build_admonition(const InjectionSpec& entry, std::size_t position);

}  // namespace vellumo::inject
