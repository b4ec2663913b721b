#pragma once

// Where the sections' elements land in the page. The blocks renderer notes
// each section's place in the body piece it renders into; the piece reaches
// the page unchanged when the page's sink receives it whole, as the very same
// text (no later placeholder replaced or held back a part of it), and then a
// place in the piece is a place in the page. Where a piece with sections does
// not arrive so, no place is reported: a wrong one would be worse.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "vellumo/render.hpp"

namespace vellumo::render {

class SectionPlaces {
public:
    explicit SectionPlaces(std::vector<SectionSpan>& spans) : spans_(spans) {}

    // The body writer is about to hand on `piece`.
    void handing_on(std::string_view piece) {
        awaited_ = piece;
        arrived_at_.reset();
    }

    // The page's sink received `piece` at `page_offset`.
    void reached_page(std::string_view piece, std::size_t page_offset) {
        if (piece.data() == awaited_.data() && piece.size() == awaited_.size()) arrived_at_ = page_offset;
    }

    // The piece was handed on; `in_piece` are its sections' places in it.
    void handed_on(std::vector<SectionSpan>& in_piece) {
        if (in_piece.empty()) return;
        if (!arrived_at_) lost_ = true;
        for (SectionSpan& span : in_piece) {
            if (lost_) break;
            span.begin += *arrived_at_;
            span.end += *arrived_at_;
            spans_.push_back(std::move(span));
        }
        in_piece.clear();
    }

    // Called once the page is complete.
    void finish() {
        if (lost_) spans_.clear();
    }

private:
    std::vector<SectionSpan>& spans_;
    std::string_view awaited_;
    std::optional<std::size_t> arrived_at_;
    bool lost_ = false;
};

}  // namespace vellumo::render
