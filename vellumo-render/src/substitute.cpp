#include "substitute.hpp"

#include <algorithm>
#include <functional>
#include <vector>

#include "page_size_limit.hpp"

namespace vellumo::render {

namespace {

// The text under substitution is kept as a list of pieces, each a view into the
// template or into one of the values, so that no pair copies the text: a large
// value such as a page body is copied once, when the result is joined.
struct Piece {
    std::string_view text;
    // Known to hold no "{", so that placeholders in braces skip it. A piece cut
    // from such a piece holds none either.
    bool brace_free = false;
};

// A position in the piece list: piece index and byte offset inside it.
struct Position {
    std::size_t piece = 0;
    std::size_t offset = 0;
};

class PieceText {
public:
    // `expected_pieces`: room reserved up front, so that small templates cost
    // one allocation per list.
    PieceText(std::string_view template_text, std::size_t expected_pieces) {
        pieces_.reserve(expected_pieces);
        scratch_.reserve(expected_pieces);
        if (!template_text.empty()) pieces_.push_back({template_text});
    }

    // Replaces every occurrence of the placeholder, left to right and without
    // overlaps, exactly as on the joined text: an occurrence may run across
    // pieces. The value itself is not searched.
    void replace_all(const Substitution& pair) {
        std::vector<Piece>& next = scratch_;
        next.clear();
        bool replaced = false;
        Position done;  // everything before it has been moved to `next`
        for (Position at = done; find(pair.placeholder, at);) {
            copy_range(done, at, next);
            if (!pair.value.empty()) next.push_back({pair.value});
            done = end_of_match(at, pair.placeholder.size());
            at = done;
            replaced = true;
        }
        if (!replaced) return;
        copy_range(done, Position{pieces_.size(), 0}, next);
        pieces_.swap(next);
    }

    const std::vector<Piece>& pieces() const { return pieces_; }

private:
    // Moves `at` to the next occurrence of `placeholder` at or after it.
    bool find(std::string_view placeholder, Position& at) {
        const bool braced = placeholder.front() == '{';
        for (; at.piece < pieces_.size(); ++at.piece, at.offset = 0) {
            Piece& piece = pieces_[at.piece];
            if (braced && piece.brace_free) continue;
            for (std::size_t from = at.offset;;) {
                const std::size_t found = piece.text.find(placeholder.front(), from);
                if (found == std::string_view::npos) {
                    if (braced && from == 0) piece.brace_free = true;
                    break;
                }
                if (matches_at({at.piece, found}, placeholder)) {
                    at.offset = found;
                    return true;
                }
                from = found + 1;
            }
        }
        return false;
    }

    bool matches_at(Position at, std::string_view placeholder) const {
        for (std::size_t i = at.piece; i < pieces_.size() && !placeholder.empty(); ++i) {
            const std::string_view text = pieces_[i].text.substr(i == at.piece ? at.offset : 0);
            const std::size_t n = std::min(text.size(), placeholder.size());
            if (text.substr(0, n) != placeholder.substr(0, n)) return false;
            placeholder.remove_prefix(n);
        }
        return placeholder.empty();
    }

    Position end_of_match(Position at, std::size_t length) const {
        while (at.offset + length > pieces_[at.piece].text.size()) {
            length -= pieces_[at.piece].text.size() - at.offset;
            at = {at.piece + 1, 0};
        }
        return {at.piece, at.offset + length};
    }

    void copy_range(Position from, Position to, std::vector<Piece>& out) const {
        for (std::size_t i = from.piece; i < pieces_.size() && i <= to.piece; ++i) {
            const std::size_t begin = i == from.piece ? from.offset : 0;
            const std::size_t end = i == to.piece ? to.offset : pieces_[i].text.size();
            if (end > begin) out.push_back({pieces_[i].text.substr(begin, end - begin), pieces_[i].brace_free});
        }
    }

    std::vector<Piece> pieces_;
    std::vector<Piece> scratch_;  // the next list of pieces, kept for its memory
};

PieceText substituted(std::string_view template_text, std::span<const Substitution> pairs) {
    // Each pair that occurs once adds two pieces: its value and the text after it.
    PieceText text(template_text, 2 * pairs.size() + 1);
    for (const Substitution& pair : pairs)
        if (!pair.placeholder.empty()) text.replace_all(pair);
    return text;
}

std::size_t total_size(const std::vector<Piece>& pieces) {
    std::size_t size = 0;
    for (const Piece& piece : pieces) size += piece.text.size();
    return size;
}

}  // namespace

void append_substituted(std::string& out, std::string_view template_text, std::span<const Substitution> pairs) {
    const PieceText text = substituted(template_text, pairs);
    const std::size_t size = out.size() + total_size(text.pieces());
    check_page_size(size);
    out.reserve(size);
    for (const Piece& piece : text.pieces()) out += piece.text;
}

std::string substitute(std::string_view template_text, std::span<const Substitution> pairs) {
    std::string out;
    append_substituted(out, template_text, pairs);
    return out;
}

std::string substitute(std::string_view template_text, std::initializer_list<Substitution> pairs) {
    return substitute(template_text, std::span<const Substitution>(pairs.begin(), pairs.size()));
}

}  // namespace vellumo::render
