#pragma once

// The SIDECAR injector: a sidecar text applied to a BASE AST gives the FINAL AST.

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "vellumo/ast/document.hpp"
#include "vellumo/error.hpp"

namespace vellumo::inject {

// A recoverable problem of one SIDECAR entry, found in lenient mode (in strict
// mode the same problem is the error).
struct Warning {
    std::string_view list;  // the entry's list: "reclassify" or "injections" (a text that lasts)
    std::size_t entry = 0;  // the entry's position in its list, from 0
    std::string_view key;   // the entry's key at fault: "section", "type", "after_block", "target", ... (lasts too)
    std::string message;    // the text of the warning line, after "WARN: "
};

// Receives each warning as it is found, in entry order.
using WarningSink = std::function<void(const Warning&)>;

// An entry that a strict build stops at, found while collecting.
struct EntryFailure {
    std::string_view list;  // the entry's list: "reclassify" or "injections" (a text that lasts)
    std::size_t entry = 0;  // the entry's position in its list, from 0
    Error error;            // the error a strict build stops with at this entry, exactly
};

// Receives each failed entry as it is found, in the order entries are applied.
using FailureSink = std::function<void(const EntryFailure&)>;

// Applies the sidecar's reclassify entries, then its injections, to a deep copy
// of `base` and returns the copy (the FINAL AST). In lenient mode (`strict`
// false) recoverable problems go to `warnings`; the first error drops the
// whole copy.
[[nodiscard]] Result<ast::Document> inject_sidecar(const ast::Document& base, std::string_view sidecar_text,
                                                   bool strict, const WarningSink& warnings);

// The same, writing each warning to `warnings` as "WARN: <message>\n", one line
// at a time, at once.
[[nodiscard]] Result<ast::Document> inject_sidecar(const ast::Document& base, std::string_view sidecar_text,
                                                   bool strict, std::ostream& warnings);

// Strict, but going on past a failed entry, to find every entry a strict build
// could stop at in one run: each entry is applied as in strict mode, and one
// that fails is handed to `failures` and left out (a failed entry leaves the
// copy as it found it), then the next one is applied. A SIDECAR text that
// cannot be read at all fails as in strict mode. Without failures the result
// is the strict one.
[[nodiscard]] Result<ast::Document> inject_sidecar_collecting(const ast::Document& base, std::string_view sidecar_text,
                                                              const FailureSink& failures);

}  // namespace vellumo::inject
