/*
 * Answers whether a label is a known top-level domain by lowering it and binary-searching the
 * sorted, compiled list.
 */
#include "public_suffix.hpp"

#include <algorithm>
#include <string>

#include "unicode_lowercase.hpp"
#include "vellumo/internal/text.hpp"

namespace vellumo::render {

namespace {

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

bool is_known_top_level_domain(std::string_view label) {
    if (label.empty()) return false;
    const bool ascii = is_ascii(label);
    // ASCII labels take the cheaper ASCII lowering; any other byte sends the label through Unicode
    // lowering, so "РФ" matches "рф".
    const std::string lowered = ascii ? text::ascii_lower(label) : unicode_lowercase(label);
    const std::span<const std::string_view> labels = known_top_level_domains();
    return std::binary_search(labels.begin(), labels.end(), std::string_view(lowered));
}

}  // namespace vellumo::render
