#include "substitution_stream.hpp"

#include <algorithm>
#include <cstring>

#include "page_size_limit.hpp"

namespace vellumo::render {

namespace {

// A template and values of this many bytes together are measured before the
// result is copied: a template may repeat a large value until the text passes
// the page size limit, which measuring finds without copying gigabytes, and
// the text is then reserved once. Smaller ones are copied at once into room
// for the template and each value once, as measuring them would cost about
// what substituting does.
constexpr std::size_t measured_bytes = std::size_t{64} * 1024;

// The position of the first occurrence of `placeholder` at or after `from`.
// Placeholders start with a brace that running text hardly ever holds, so that
// character is searched for first, which memchr does quickly.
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
        const std::string_view tail = text.substr(text.size() - length);
        if (tail.front() == placeholder.front() && tail == placeholder.substr(0, length)) return length;
    }
    return 0;
}

// The template's and the text values' bytes: the result's size when each
// placeholder occurs once.
std::size_t input_bytes(std::string_view template_text, const std::vector<Substitution>& pairs) {
    std::size_t bytes = template_text.size();
    for (const Substitution& pair : pairs) {
        if (const auto* value = std::get_if<std::string_view>(&pair.value)) bytes += value->size();
    }
    return bytes;
}

void stream(std::string_view template_text, std::vector<Substitution> pairs, TextSink out) {
    SubstitutionStream substitution(std::move(pairs), std::move(out));
    substitution.write(template_text);
    substitution.finish();
}

}  // namespace

SubstitutionStream::SubstitutionStream(std::vector<Substitution> pairs, TextSink out)
    : pairs_(std::move(pairs)), out_(std::move(out)) {
    // An empty placeholder replaces nothing.
    std::erase_if(pairs_, [](const Substitution& pair) { return pair.placeholder.empty(); });
    if (pairs_.empty()) return;
    const char lead = pairs_.front().placeholder.front();
    if (std::all_of(pairs_.begin(), pairs_.end(),
                    [lead](const Substitution& pair) { return pair.placeholder.front() == lead; })) {
        lead_ = lead;
    }
}

bool SubstitutionStream::passes_every_pair(std::string_view text) const {
    return lead_ && std::memchr(text.data(), *lead_, text.size()) == nullptr;
}

bool SubstitutionStream::nothing_held_from(std::size_t stage) const {
    if (holding_ == 0) return true;
    return std::all_of(held_.begin() + static_cast<std::ptrdiff_t>(stage), held_.end(),
                       [](const std::string& held) { return held.empty(); });
}

bool SubstitutionStream::holds(std::size_t stage) const { return holding_ != 0 && !held_[stage].empty(); }

void SubstitutionStream::hold(std::size_t stage, std::string_view text) {
    if (held_.empty()) held_.resize(pairs_.size());
    held_[stage].assign(text);
    ++holding_;
}

std::string SubstitutionStream::take_held(std::size_t stage) {
    std::string held = std::move(held_[stage]);
    held_[stage].clear();
    --holding_;
    return held;
}

void SubstitutionStream::write_at(std::size_t stage, std::string_view text) {
    if (text.empty()) return;
    // A piece without the character that every placeholder starts with can
    // neither hold nor complete an occurrence once nothing is held back: it
    // passes every later pair unchanged.
    if (stage == pairs_.size() || (passes_every_pair(text) && nothing_held_from(stage))) {
        out_(text);
        return;
    }
    if (!holds(stage)) {
        replace_in(stage, text);
        return;
    }
    std::string joined = take_held(stage);
    joined.append(text);
    replace_in(stage, joined);
}

void SubstitutionStream::replace_in(std::size_t stage, std::string_view text) {
    const Substitution& pair = pairs_[stage];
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
    if (open > 0) hold(stage, rest.substr(rest.size() - open));
}

void SubstitutionStream::finish() {
    for (std::size_t stage = 0; stage < pairs_.size(); ++stage) {
        if (holds(stage)) write_at(stage + 1, take_held(stage));
    }
}

void append_substituted(std::string& out, std::string_view template_text, std::vector<Substitution> pairs) {
    const std::size_t bytes = input_bytes(template_text, pairs);
    if (bytes < measured_bytes) {
        out.reserve(out.size() + bytes);
    } else {
        std::size_t size = out.size();
        stream(template_text, pairs, [&size](std::string_view piece) {
            size += piece.size();
            check_page_size(size);
        });
        out.reserve(size);
    }
    stream(template_text, std::move(pairs), [&out](std::string_view piece) {
        check_page_size(out.size() + piece.size());
        out += piece;
    });
}

std::string substitute(std::string_view template_text, std::vector<Substitution> pairs) {
    std::string out;
    append_substituted(out, template_text, std::move(pairs));
    return out;
}

}  // namespace vellumo::render
