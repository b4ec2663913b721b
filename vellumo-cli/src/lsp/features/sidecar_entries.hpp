#pragma once

// The entries of a SIDECAR file's outline with the lines each one covers, and
// how the features name them.

#include <cstddef>
#include <string>
#include <vector>

#include "lsp/text_lines.hpp"
#include "vellumo/sidecar_outline.hpp"

namespace vellumo::cli::lsp::features {

struct EntrySpan {
    const inject::OutlinedEntry* entry = nullptr;
    std::size_t first_line = 0;  // 0-based, where the entry is written
    std::size_t last_line = 0;   // 0-based, its last line with more than blanks or a comment
};

// Every entry of both lists, in file order; `lines` are the SIDECAR text's.
[[nodiscard]] std::vector<EntrySpan> entry_spans(const inject::SidecarOutline& outline, const TextLines& lines);

// The entry whose lines hold `line`, or null.
[[nodiscard]] const EntrySpan* entry_at_line(const std::vector<EntrySpan>& spans, std::size_t line);

// "figure example-figure": the entry's type and id, as far as it writes them.
[[nodiscard]] std::string entry_name(const inject::OutlinedEntry& entry);

// "section 2.2, after_paragraph 0": where the entry's target points.
[[nodiscard]] std::string target_summary(const inject::OutlinedEntry& entry);

}  // namespace vellumo::cli::lsp::features
