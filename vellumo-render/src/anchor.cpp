#include "anchor.hpp"

#include "text_chars.hpp"
#include "vellumo/internal/text.hpp"

namespace vellumo::render {

std::string section_anchor(const ast::SectionNode& section) {
    if (!section.node_id.empty()) return slugify(section.node_id);
    return slugify(section.number + "-" + section.title);
}

std::string slugify(std::string_view text) {
    std::string slug;
    slug.reserve(text.size());
    // Appending "-" only after a non-hyphen collapses every run of hyphens,
    // which is what repeatedly replacing "--" by "-" ends with.
    const auto append_hyphen = [&slug] {
        if (!slug.empty() && slug.back() == '-') return;
        slug.push_back('-');
    };

    for (std::size_t pos = 0; pos < text.size();) {
        const char c = text[pos];
        const std::size_t whitespace_length = text_chars::whitespace_length_at(text, pos);
        if (whitespace_length != 0) {
            append_hyphen();
            pos += whitespace_length;
            continue;
        }
        if (c >= 'A' && c <= 'Z')
            slug.push_back(text::ascii_lower(c));
        else if (text_chars::is_ascii_lower(c) || text_chars::is_ascii_digit(c) || c == '_')
            slug.push_back(c);
        else if (c == '-' || c == '.')
            append_hyphen();
        // Every other byte, including each byte of a non-ASCII character, is dropped.
        ++pos;
    }

    const std::size_t first = slug.find_first_not_of('-');
    if (first == std::string::npos) return {};
    return slug.substr(first, slug.find_last_not_of('-') - first + 1);
}

}  // namespace vellumo::render
