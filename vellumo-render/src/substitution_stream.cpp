#include "substitution_stream.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace vellumo::render {

namespace {

// The position of the first occurrence of `placeholder` at or after `from`.
// Placeholders start with a brace that running text hardly ever holds, so the
// brace is searched for first, which memchr does quickly.
std::size_t find_placeholder(std::string_view text, std::string_view placeholder, std::size_t from) {
    const char first = placeholder.front();
    while (from + placeholder.size() <= text.size()) {
        const void* hit = std::memchr(text.data() + from, first, text.size() - placeholder.size() + 1 - from);
        if (hit == nullptr) return std::string_view::npos;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
        if (text.compare(at, placeholder.size(), placeholder) == 0) return at;
        from = at + 1;
    }
    return std::string_view::npos;
}

// The length of the longest end of `text` that is a proper beginning of
// `placeholder`: the part that may still become an occurrence.
std::size_t open_occurrence_length(std::string_view text, std::string_view placeholder) {
    for (std::size_t length = std::min(text.size(), placeholder.size() - 1); length > 0; --length) {
        if (text.substr(text.size() - length) == placeholder.substr(0, length)) return length;
    }
    return 0;
}

}  // namespace

SubstitutionStream::SubstitutionStream(std::vector<StreamedSubstitution> pairs, TextSink out)
    : out_(std::move(out)) {
    for (StreamedSubstitution& pair : pairs) {
        // An empty placeholder replaces nothing.
        if (pair.placeholder.empty()) continue;
        assert(pair.placeholder.front() == '{');
        pairs_.push_back(std::move(pair));
    }
    held_.resize(pairs_.size());
}

bool SubstitutionStream::nothing_held_from(std::size_t stage) const {
    if (holding_ == 0) return true;
    return std::all_of(held_.begin() + static_cast<std::ptrdiff_t>(stage), held_.end(),
                       [](const std::string& held) { return held.empty(); });
}

void SubstitutionStream::write_at(std::size_t stage, std::string_view text) {
    if (text.empty()) return;
    // Every placeholder starts with a brace, so a piece without one can
    // neither hold nor complete an occurrence once nothing is held back: it
    // passes every later pair unchanged.
    if (std::memchr(text.data(), '{', text.size()) == nullptr && nothing_held_from(stage)) {
        out_(text);
        return;
    }
    if (stage == pairs_.size()) {
        out_(text);
        return;
    }
    std::string& held = held_[stage];
    if (held.empty()) {
        replace_in(stage, text);
        return;
    }
    std::string joined = std::move(held);
    held.clear();
    --holding_;
    joined.append(text);
    replace_in(stage, joined);
}

void SubstitutionStream::replace_in(std::size_t stage, std::string_view text) {
    const StreamedSubstitution& pair = pairs_[stage];
    std::size_t done = 0;
    for (std::size_t at = find_placeholder(text, pair.placeholder, 0); at != std::string_view::npos;
         at = find_placeholder(text, pair.placeholder, done)) {
        write_at(stage + 1, text.substr(done, at - done));
        if (const auto* value = std::get_if<std::string_view>(&pair.value)) {
            write_at(stage + 1, *value);
        } else {
            std::get<ValueWriter>(pair.value)([this, stage](std::string_view piece) { write_at(stage + 1, piece); });
        }
        done = at + pair.placeholder.size();
    }
    const std::string_view rest = text.substr(done);
    const std::size_t open = open_occurrence_length(rest, pair.placeholder);
    write_at(stage + 1, rest.substr(0, rest.size() - open));
    if (open > 0) {
        held_[stage].assign(rest.substr(rest.size() - open));
        ++holding_;
    }
}

void SubstitutionStream::finish() {
    for (std::size_t stage = 0; stage < pairs_.size(); ++stage) {
        if (held_[stage].empty()) continue;
        std::string rest = std::move(held_[stage]);
        held_[stage].clear();
        --holding_;
        write_at(stage + 1, rest);
    }
}

}  // namespace vellumo::render
