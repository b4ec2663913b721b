#pragma once

// Template substitution for texts too large to hold: the same result as
// substitute() (each pair in order replaces every occurrence of its
// placeholder in the text so far, left to right and without overlaps, also
// where an occurrence runs across pieces; a pair's value is seen by the later
// pairs but not by its own), produced as a stream of pieces. A value may be a
// text or a writer that streams it, so that a page body is never held whole.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vellumo::render {

// Receives the pieces of a text, in order.
using TextSink = std::function<void(std::string_view)>;

// Writes a value in pieces to the sink it is given.
using ValueWriter = std::function<void(const TextSink&)>;

struct StreamedSubstitution {
    std::string_view placeholder;  // a name in braces, "{BODY}"
    std::variant<std::string_view, ValueWriter> value;
};

class SubstitutionStream {
public:
    SubstitutionStream(std::vector<StreamedSubstitution> pairs, TextSink out);

    // Passes a piece of the template text through every pair.
    void write(std::string_view text) { write_at(0, text); }

    // Hands on what the pairs held back at the end, in order. Call once, last.
    void finish();

private:
    void write_at(std::size_t stage, std::string_view text);
    void replace_in(std::size_t stage, std::string_view text);
    bool nothing_held_from(std::size_t stage) const;

    std::vector<StreamedSubstitution> pairs_;
    TextSink out_;
    // Per pair, a tail of what reached it that may begin an occurrence of its
    // placeholder, held back until the next piece shows how it goes on.
    std::vector<std::string> held_;
    std::size_t holding_ = 0;  // pairs whose held text is not empty
};

}  // namespace vellumo::render
