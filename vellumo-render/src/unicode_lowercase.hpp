#pragma once

#include <string>
#include <string_view>

namespace vellumo::render {

// Full Unicode lowercase mapping, locale-independent: the one-to-one mappings,
// U+0130 to "i" and U+0307, and the Final_Sigma rule (a capital sigma that ends
// a word becomes ς, every other one σ: "ΣΑΣ" gives "σας").
std::string unicode_lowercase(std::string_view text);

}  // namespace vellumo::render
