#pragma once

// A block template split once into its literal text and the places where
// the values of its placeholders go, so that filling it for every section,
// paragraph or list copies pieces instead of searching the template again.
//
// Filling the pieces gives the bytes that substituting the pairs one after
// another gives (substitution_stream.hpp) unless a later pair can find an
// occurrence of its placeholder that reaches into an earlier pair's value.
// The split is made only where that cannot come from the template: every
// placeholder is a name in braces ("{TITLE}", no brace inside), and no value's
// place is preceded by an opening brace that is not closed before it, at any
// stage of the substitution. Then only a value holding an opening brace can
// start an occurrence, and fits() tells whether the values given hold one.
// Where it cannot be split or the values do not fit, the template is filled
// by substitution, as before.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "page_size_limit.hpp"
#include "substitution_stream.hpp"

namespace vellumo::render {

class CompiledTemplate {
public:
    static constexpr std::size_t literal = static_cast<std::size_t>(-1);

    struct Piece {
        std::size_t slot = literal;  // the placeholder whose value goes here, or `literal`
        std::string text;            // the literal text
    };

    // `placeholders` in their order of substitution; the views must outlive
    // the template (they are the renderer's constants).
    CompiledTemplate(std::string_view text, std::vector<std::string_view> placeholders);

    const std::string& text() const { return text_; }
    const std::vector<std::string_view>& placeholders() const { return placeholders_; }

    // Whether the template was split into pieces.
    bool split() const { return split_; }
    const std::vector<Piece>& pieces() const { return pieces_; }
    std::size_t literal_bytes() const { return literal_bytes_; }
    std::size_t occurrences(std::size_t slot) const { return occurrences_[slot]; }

    // Whether the pieces filled with `values` give the substitution's bytes:
    // the template is split, and no value that a later pair searches (every
    // one but the last placeholder's) holds an opening brace. `values` may
    // leave out the last placeholder's value; `skipped` is not looked at.
    bool fits(std::span<const std::string_view> values, std::size_t skipped = literal) const;

    // The bytes of the pieces filled with `values` (one per placeholder).
    std::size_t filled_bytes(std::span<const std::string_view> values) const;

private:
    std::string text_;
    std::vector<std::string_view> placeholders_;
    bool split_ = false;
    std::vector<Piece> pieces_;
    std::size_t literal_bytes_ = 0;
    std::vector<std::size_t> occurrences_;
};

// Appends `compiled` filled with `values`, one per placeholder, as
// append_substituted() would: the same bytes, and PageTooLarge when the text
// would pass the page size limit.
void append_filled(std::string& out, const CompiledTemplate& compiled, std::span<const std::string_view> values);

// Appends `text` with every occurrence of `placeholder` (left to right, without
// overlaps) replaced by what `fill` appends. When the placeholder's pair is the
// last one of a substitution, nothing searches its value again, so this gives
// the same text as substituting the value, without building it apart first.
template <typename Fill>
void append_filling(std::string& out, std::string_view text, std::string_view placeholder, const Fill& fill) {
    std::size_t copied = 0;
    for (std::size_t found = text.find(placeholder); found != std::string_view::npos;
         found = text.find(placeholder, copied)) {
        out.append(text, copied, found - copied);
        fill();
        check_page_size(out.size());
        copied = found + placeholder.size();
    }
    out.append(text, copied);
}

// The pairs of `compiled`'s placeholders with `values` (the first values.size()).
std::vector<Substitution> substitution_pairs(const CompiledTemplate& compiled,
                                             std::span<const std::string_view> values);

// Appends `compiled` with `values` for every placeholder but the last, whose
// every place `fill` writes into `out` (so a section's children are rendered
// in place): the same bytes as substituting the values and then
// append_filling() the last placeholder, with the same page size checks.
template <typename Fill>
void append_filled(std::string& out, const CompiledTemplate& compiled, std::span<const std::string_view> values,
                   const Fill& fill) {
    const std::string_view last = compiled.placeholders().back();
    if (!compiled.fits(values)) {
        const std::string frame =
            values.empty() ? compiled.text() : substitute(compiled.text(), substitution_pairs(compiled, values));
        append_filling(out, frame, last, fill);
        return;
    }
    // The frame, with the last placeholder still in it, is as large as
    // substitution would have made it.
    if (!values.empty())
        check_page_size(compiled.filled_bytes(values) + compiled.occurrences(values.size()) * last.size());
    for (const CompiledTemplate::Piece& piece : compiled.pieces()) {
        if (piece.slot == CompiledTemplate::literal) {
            out += piece.text;
        } else if (piece.slot < values.size()) {
            out += values[piece.slot];
        } else {
            fill();
            check_page_size(out.size());
        }
    }
}

// Appends `compiled` with `values`, where the value of placeholder `slot` is
// what `write` appends to a text (values[slot] is not looked at). Where that
// placeholder has one place, `write` appends straight to `out`, and what it
// wrote is taken back and filled in by substitution if it holds an opening
// brace; otherwise it is written apart first. `write` is called once.
template <typename Write>
void append_filled_writing(std::string& out, const CompiledTemplate& compiled, std::vector<std::string_view> values,
                           std::size_t slot, const Write& write) {
    values[slot] = {};
    if (compiled.occurrences(slot) != 1 || !compiled.fits(values, slot)) {
        std::string written;
        write(written);
        values[slot] = written;
        append_filled(out, compiled, values);
        return;
    }
    const std::size_t start = out.size();
    const std::size_t others = compiled.filled_bytes(values);  // every byte but the written ones
    const bool searched_later = slot + 1 < compiled.placeholders().size();
    for (const CompiledTemplate::Piece& piece : compiled.pieces()) {
        if (piece.slot == CompiledTemplate::literal) {
            out += piece.text;
        } else if (piece.slot != slot) {
            out += values[piece.slot];
        } else {
            const std::size_t begin = out.size();
            write(out);
            if (searched_later && out.find('{', begin) != std::string::npos) {
                const std::string written = out.substr(begin);
                out.resize(start);
                values[slot] = written;
                append_filled(out, compiled, values);
                return;
            }
            check_page_size(start + others + (out.size() - begin));
        }
    }
}

}  // namespace vellumo::render
