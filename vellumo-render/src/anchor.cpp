#include "anchor.hpp"

#include <algorithm>
#include <array>

#include "text_chars.hpp"
#include "vellumo/internal/text.hpp"

namespace vellumo::render {

std::string section_anchor(const ast::SectionNode& section) {
    if (!section.node_id.empty()) return slugify(section.node_id);
    return slugify(section.number + "-" + section.title);
}

namespace {

// What a slug makes of each byte.
enum class SlugByte : unsigned char { drop, keep, lower, hyphen, non_ascii };

constexpr std::array<SlugByte, 256> slug_bytes = [] {
    std::array<SlugByte, 256> bytes{};  // every other ASCII byte is dropped
    for (int c = 'a'; c <= 'z'; ++c) bytes[static_cast<std::size_t>(c)] = SlugByte::keep;
    for (int c = '0'; c <= '9'; ++c) bytes[static_cast<std::size_t>(c)] = SlugByte::keep;
    bytes['_'] = SlugByte::keep;
    for (int c = 'A'; c <= 'Z'; ++c) bytes[static_cast<std::size_t>(c)] = SlugByte::lower;
    for (const char c : {'-', '.', ' ', '\t', '\n', '\v', '\f', '\r'})
        bytes[static_cast<unsigned char>(c)] = SlugByte::hyphen;
    for (std::size_t c = 0x80; c < 0x100; ++c) bytes[c] = SlugByte::non_ascii;
    return bytes;
}();

}  // namespace

std::string slugify(std::string_view text) {
    // A slug is never longer than its text: written in place, then cut.
    std::string slug(text.size(), '\0');
    char* const begin = slug.data();
    char* out = begin;
    // A hyphen only after a non-hyphen, and never first: that collapses every
    // run of hyphens and leaves none at the start, which is what replacing
    // "--" by "-" and trimming hyphens ends with.
    const auto append_hyphen = [&] {
        if (out != begin && out[-1] != '-') *out++ = '-';
    };
    for (std::size_t pos = 0; pos < text.size();) {
        const char c = text[pos];
        switch (slug_bytes[static_cast<unsigned char>(c)]) {
            case SlugByte::keep: *out++ = c; break;
            case SlugByte::lower: *out++ = text::ascii_lower(c); break;
            case SlugByte::hyphen: append_hyphen(); break;
            case SlugByte::drop: break;
            case SlugByte::non_ascii: {
                // Non-ASCII white space becomes a hyphen; every other byte of
                // a non-ASCII character is dropped.
                const std::size_t whitespace_length = text_chars::whitespace_length_at(text, pos);
                if (whitespace_length != 0) append_hyphen();
                pos += std::max<std::size_t>(whitespace_length, 1);
                continue;
            }
        }
        ++pos;
    }
    if (out != begin && out[-1] == '-') --out;
    slug.resize(static_cast<std::size_t>(out - begin));
    return slug;
}

}  // namespace vellumo::render
