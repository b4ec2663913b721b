#pragma once

// Template substitution, the one way the page's templates are filled: each
// pair in order replaces every occurrence of its placeholder in the text so
// far, left to right and without overlaps, also where an occurrence runs
// across pieces; a pair's value is seen by the later pairs but not by its
// own, and an empty placeholder replaces nothing. The result is produced as a
// stream of pieces. A value may be a text or a writer that streams it, so that
// a page body is never held whole; append_substituted() and substitute()
// collect the stream in a text.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vellumo::render {

// Receives the pieces of a text, in order.
using TextSink = std::function<void(std::string_view)>;

// Writes a value in pieces to the sink it is given.
using ValueWriter = std::function<void(const TextSink&)>;

// One placeholder ("{TITLE}") and what replaces it.
struct Substitution {
    std::string_view placeholder;
    std::variant<std::string_view, ValueWriter> value;
};

class SubstitutionStream {
public:
    SubstitutionStream(std::vector<Substitution> pairs, TextSink out);

    // Passes a piece of the template text through every pair.
    void write(std::string_view text) { write_at(0, text); }

    // Hands on what the pairs held back at the end, in order. Call once, last.
    void finish();

private:
    void write_at(std::size_t stage, std::string_view text);
    void replace_in(std::size_t stage, std::string_view text);
    bool holds(std::size_t stage) const;
    void hold(std::size_t stage, std::string_view text);
    std::string take_held(std::size_t stage);
    bool passes_every_pair(std::string_view text) const;
    bool nothing_held_from(std::size_t stage) const;

    std::vector<Substitution> pairs_;
    TextSink out_;
    // The character every placeholder starts with, when they share one.
    std::optional<char> lead_;
    // Per pair, a tail of what reached it that may begin an occurrence of its
    // placeholder, held back until the next piece shows how it goes on. Made
    // when a pair first holds something back.
    std::vector<std::string> held_;
    std::size_t holding_ = 0;  // pairs whose held text is not empty
};

// Appends the substituted template to `out`. Throws PageTooLarge (caught by
// render_html) before `out` would grow past the page size limit. A writer
// among the values may be asked to write twice: large substitutions are
// measured before they are copied.
void append_substituted(std::string& out, std::string_view template_text, std::vector<Substitution> pairs);

// The substituted template as a text of its own.
std::string substitute(std::string_view template_text, std::vector<Substitution> pairs);

}  // namespace vellumo::render
