#include "compiled_template.hpp"

#include <algorithm>

namespace vellumo::render {

namespace {

using Pieces = std::vector<CompiledTemplate::Piece>;

// "{NAME}": braces around a name without braces.
bool is_braced_name(std::string_view placeholder) {
    return placeholder.size() >= 2 && placeholder.front() == '{' && placeholder.back() == '}' &&
           placeholder.substr(1, placeholder.size() - 2).find_first_of("{}") == std::string_view::npos;
}

// Whether some value's place follows an opening brace with no brace between
// them in the literal text: an occurrence of a braced name could then start
// in the template and run into the value.
bool value_follows_open_brace(const Pieces& pieces) {
    char last_brace = 0;
    for (const auto& piece : pieces) {
        if (piece.slot != CompiledTemplate::literal) {
            if (last_brace == '{') return true;
            continue;
        }
        const std::size_t brace = piece.text.find_last_of("{}");
        if (brace != std::string::npos) last_brace = piece.text[brace];
    }
    return false;
}

// The pieces with every occurrence of `placeholder` in their literal text
// (left to right, without overlaps, as substitution finds them) made a place
// for the value of `slot`.
Pieces split_at(const Pieces& pieces, std::string_view placeholder, std::size_t slot) {
    Pieces out;
    for (const auto& piece : pieces) {
        if (piece.slot != CompiledTemplate::literal) {
            out.push_back(piece);
            continue;
        }
        std::size_t done = 0;
        for (std::size_t at = piece.text.find(placeholder); at != std::string::npos;
             at = piece.text.find(placeholder, done)) {
            if (at > done) out.push_back({CompiledTemplate::literal, piece.text.substr(done, at - done)});
            out.push_back({slot, {}});
            done = at + placeholder.size();
        }
        if (done < piece.text.size()) out.push_back({CompiledTemplate::literal, piece.text.substr(done)});
    }
    return out;
}

}  // namespace

CompiledTemplate::CompiledTemplate(std::string_view text, std::vector<std::string_view> placeholders)
    : text_(text), placeholders_(std::move(placeholders)), occurrences_(placeholders_.size(), 0) {
    Pieces pieces;
    if (!text_.empty()) pieces.push_back({literal, text_});
    for (std::size_t slot = 0; slot < placeholders_.size(); ++slot) {
        const std::string_view placeholder = placeholders_[slot];
        if (placeholder.empty()) continue;  // replaces nothing
        if (!is_braced_name(placeholder) || value_follows_open_brace(pieces)) return;
        pieces = split_at(pieces, placeholder, slot);
    }
    for (const auto& piece : pieces) {
        if (piece.slot == literal)
            literal_bytes_ += piece.text.size();
        else
            ++occurrences_[piece.slot];
    }
    pieces_ = std::move(pieces);
    split_ = true;
}

bool CompiledTemplate::fits(std::span<const std::string_view> values, std::size_t skipped) const {
    if (!split_) return false;
    const std::size_t searched = std::min(values.size(), placeholders_.size() - 1);
    for (std::size_t slot = 0; slot < searched; ++slot) {
        if (slot == skipped || occurrences_[slot] == 0) continue;
        if (values[slot].find('{') != std::string_view::npos) return false;
    }
    return true;
}

std::size_t CompiledTemplate::filled_bytes(std::span<const std::string_view> values) const {
    std::size_t bytes = literal_bytes_;
    for (std::size_t slot = 0; slot < values.size() && slot < occurrences_.size(); ++slot)
        bytes += occurrences_[slot] * values[slot].size();
    return bytes;
}

std::vector<Substitution> substitution_pairs(const CompiledTemplate& compiled,
                                             std::span<const std::string_view> values) {
    std::vector<Substitution> pairs(values.size());
    for (std::size_t slot = 0; slot < values.size(); ++slot) {
        pairs[slot].placeholder = compiled.placeholders()[slot];
        pairs[slot].value = values[slot];
    }
    return pairs;
}

void append_filled(std::string& out, const CompiledTemplate& compiled, std::span<const std::string_view> values) {
    if (!compiled.fits(values)) {
        append_substituted(out, compiled.text(), substitution_pairs(compiled, values));
        return;
    }
    const std::size_t bytes = compiled.filled_bytes(values);
    check_page_size(out.size() + bytes);
    out.reserve(out.size() + bytes);  // a large value is copied once
    for (const CompiledTemplate::Piece& piece : compiled.pieces())
        out += piece.slot == CompiledTemplate::literal ? std::string_view(piece.text) : values[piece.slot];
}

}  // namespace vellumo::render
