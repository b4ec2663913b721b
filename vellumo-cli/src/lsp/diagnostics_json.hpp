#pragma once

// `check`'s diagnostics in the protocol's form: a Diagnostic with a range in
// UTF-16 units, severity 1-3, the code, "vellumo" as its source, and the hint
// on a line of its own below the message.

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "text_lines.hpp"
#include "vellumo/check.hpp"

namespace vellumo::cli::lsp {

// `lines` is the text of the diagnostic's file, when known; without it the
// columns are taken as they are.
[[nodiscard]] nlohmann::json diagnostic_json(const check::Diagnostic& diagnostic, const TextLines* lines);

}  // namespace vellumo::cli::lsp
