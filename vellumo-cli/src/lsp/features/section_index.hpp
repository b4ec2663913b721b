#pragma once

// The sections of a BASE tree as a source's lines show them: each heading's
// line and the last line that belongs to the section, in document order.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/text_lines.hpp"
#include "vellumo/ast/document.hpp"

namespace vellumo::cli::lsp::features {

struct IndexedSection {
    const ast::SectionNode* node = nullptr;
    std::size_t heading_line = 0;  // 0-based
    std::size_t last_line = 0;     // 0-based: before the next heading of the same or a higher level, blank lines not
    std::size_t subtree_end = 0;   // the index past its last subsection
    std::size_t depth = 0;         // 0 for a top-level section
};

class SectionIndex {
public:
    // `lines` are the lines of the source the tree was parsed from.
    SectionIndex(const ast::Document& base, const TextLines& lines);

    [[nodiscard]] const std::vector<IndexedSection>& sections() const { return sections_; }
    // The section whose heading is on `line`, or null.
    [[nodiscard]] const IndexedSection* at_heading_line(std::size_t line) const;
    // The section as the injector finds it: the first in document order whose
    // number equals `number` once trailing dots are stripped from both; or null.
    [[nodiscard]] const IndexedSection* find(std::string_view number) const;

private:
    std::vector<IndexedSection> sections_;
};

[[nodiscard]] std::string_view without_trailing_dots(std::string_view number);

// "2.1 Title": the number as written and the title.
[[nodiscard]] std::string section_label(const ast::SectionNode& section);

}  // namespace vellumo::cli::lsp::features
