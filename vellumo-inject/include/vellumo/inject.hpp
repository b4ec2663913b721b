#pragma once

// The SIDECAR injector: a sidecar text applied to a BASE AST gives the FINAL AST.

#include <ostream>
#include <string_view>

#include "vellumo/ast/document.hpp"
#include "vellumo/error.hpp"

namespace vellumo::inject {

// Applies the sidecar's reclassify entries, then its injections, to a deep copy
// of `base` and returns the copy (the FINAL AST). In lenient mode (`strict`
// false) recoverable problems are written to `warnings` as "WARN: <message>\n",
// one line at a time in entry order; the first error drops the whole copy.
[[nodiscard]] Result<ast::Document> inject_sidecar(const ast::Document& base, std::string_view sidecar_text,
                                                   bool strict, std::ostream& warnings);

}  // namespace vellumo::inject
