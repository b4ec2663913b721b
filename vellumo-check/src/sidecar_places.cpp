/*
 * Finds the place of a value in the SIDECAR text by a plain byte search. A hit written right after
 * "key:" is preferred, and failing that the first hit anywhere.
 */
#include "sidecar_places.hpp"

namespace vellumo::check {

namespace {

// Whether `text` before `at` reads "key:" followed by spaces and an optional quote.
bool follows_key(std::string_view text, std::size_t at, std::string_view key) {
    std::size_t before = at;
    if (before > 0 && (text[before - 1] == '"' || text[before - 1] == '\'')) --before;
    while (before > 0 && text[before - 1] == ' ') --before;
    if (before == 0 || text[before - 1] != ':') return false;
    // This is a suffix test, and with an empty key it always passes, so then any value after a
    // colon counts.
    return text.substr(0, before - 1).ends_with(key);
}

}  // namespace

Position place_of_value(std::string_view text, std::string_view key, std::string_view value) {
    if (value.empty()) return {};
    std::optional<std::size_t> anywhere;
    for (std::size_t at = text.find(value); at != std::string_view::npos; at = text.find(value, at + 1)) {
        if (follows_key(text, at, key)) return LineIndex(text).at(at);
        if (!anywhere) anywhere = at;
    }
    return anywhere ? LineIndex(text).at(*anywhere) : Position{};
}

}  // namespace vellumo::check
