#pragma once

// The top-level domains of the public suffix list (Debian's `publicsuffix`
// data), compiled into the program at build time: no file is read to answer.

#include <span>
#include <string_view>

namespace vellumo::render {

// Whether `label` is a top-level domain of the list ("org", "md", "рф"), in
// any letter case. IDN labels count in the form the list writes them, UTF-8.
bool is_known_top_level_domain(std::string_view label);

// Every top-level domain of the list, lower case, sorted by bytes, each once.
std::span<const std::string_view> known_top_level_domains();

}  // namespace vellumo::render
