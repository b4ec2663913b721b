#pragma once

// Front matter: the title paragraph, the description, the cover lines and the cover validation.

#include <cstddef>
#include <optional>
#include <string>

#include "lines.hpp"
#include "vellumo/ast/document.hpp"
#include "vellumo/error.hpp"

namespace vellumo::parser {

// The front matter: title paragraph, optional description and cover lines.

struct FrontMatter {
    std::string title;
    std::optional<std::string> subtitle;
    std::optional<std::string> description;  // its lines joined with "\n", as written
    ast::TextMap metadata;
};

// Reads lines [0, front_end). Title errors always name line 1, wherever the
// title stands; cover errors name their line; cover validation names none.
[[nodiscard]] Result<FrontMatter> parse_front_matter(const SourceLines& lines, std::size_t front_end);

// The cover lines of the front matter: metadata entries and free comments.

// Reads lines [first, end) as cover lines and validates the result. The map
// holds the known keys under their stored spelling ("Author", "Comments",
// "Language", "Status", "Version") and the comment lines under "_comments".
[[nodiscard]] Result<ast::TextMap> read_cover_lines(const SourceLines& lines, std::size_t first, std::size_t end);

}  // namespace vellumo::parser
