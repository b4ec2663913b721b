#include "vellumo/render/substitute.hpp"

namespace vellumo::render {

namespace {

// Replaces every occurrence of one placeholder, building a fresh text so that
// many occurrences cost one pass instead of one shift of the tail each. Returns
// false, leaving `out` untouched, when the placeholder does not occur.
// string_view::find looks for the first byte with memchr, so text without "{"
// (escaped document text) is skipped quickly.
bool replace_all(std::string_view text, const Substitution& pair, std::string& out) {
    std::size_t found = text.find(pair.placeholder);
    if (found == std::string_view::npos) return false;

    out.clear();
    out.reserve(text.size() + pair.value.size());
    std::size_t copied = 0;
    while (found != std::string_view::npos) {
        out.append(text, copied, found - copied);
        out.append(pair.value);
        copied = found + pair.placeholder.size();
        found = text.find(pair.placeholder, copied);
    }
    out.append(text, copied);
    return true;
}

}  // namespace

std::string substitute(std::string_view template_text, std::span<const Substitution> pairs) {
    std::string current(template_text);
    std::string next;
    for (const Substitution& pair : pairs) {
        if (pair.placeholder.empty()) continue;
        if (replace_all(current, pair, next)) current.swap(next);
    }
    return current;
}

std::string substitute(std::string_view template_text, std::initializer_list<Substitution> pairs) {
    return substitute(template_text, std::span<const Substitution>(pairs.begin(), pairs.size()));
}

}  // namespace vellumo::render
