#pragma once

// The front matter: title paragraph, optional description and cover lines.

#include <cstddef>
#include <optional>
#include <string>

#include "patterns.hpp"
#include "source_lines.hpp"
#include "vellumo/ast/document.hpp"
#include "vellumo/error.hpp"

namespace vellumo::parser {

struct FrontMatter {
    std::string title;
    std::optional<std::string> subtitle;
    std::optional<std::string> description;  // its lines joined with "\n", as written
    ast::TextMap metadata;
};

// Reads lines [0, front_end). Title errors always name line 1, wherever the
// title stands; cover errors name their line; cover validation names none.
Result<FrontMatter> parse_front_matter(const SourceLines& lines, std::size_t front_end, const Patterns& patterns);

}  // namespace vellumo::parser
