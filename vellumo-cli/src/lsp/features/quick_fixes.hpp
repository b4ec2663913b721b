#pragma once

// The quick fixes that `check` knows, as the protocol's code actions: each
// for one diagnostic the client sent back, matched with the project's own.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/features.hpp"

namespace vellumo::cli::lsp::features {

// The project's diagnostic of `code` in `file` that starts where the client's
// `diagnostic` starts, or null.
[[nodiscard]] const check::Diagnostic* matching_diagnostic(const DocumentContext& document,
                                                           const nlohmann::json& diagnostic, std::string_view code,
                                                           const std::filesystem::path& file);

// A CodeAction applying `edits` to the document `uri`, fixing `diagnostic`
// (none for an action over many).
[[nodiscard]] nlohmann::json quick_fix(std::string title, const std::string& uri, nlohmann::json edits,
                                       const nlohmann::json* diagnostic);

// link-not-a-domain: a WORD JOINER after the dot of the linked word.
[[nodiscard]] std::vector<nlohmann::json> word_joiner_fixes(const DocumentContext& document,
                                                            const nlohmann::json& diagnostic, const std::string& uri);

// pin-moved: the entry's position numbers rewritten as `check --fix` does;
// with `every_entry`, one more action for all moved entries.
[[nodiscard]] std::vector<nlohmann::json> pin_move_fixes(const DocumentContext& document,
                                                         const nlohmann::json& diagnostic, const std::string& uri,
                                                         bool every_entry);

}  // namespace vellumo::cli::lsp::features
