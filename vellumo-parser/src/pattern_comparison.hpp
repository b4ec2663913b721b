#pragma once

// Pattern comparison: the line matchers against the engine, for the tests and the fuzz harness.

#include <string>
#include <string_view>

#include "patterns.hpp"
#include "vellumo/error.hpp"

namespace vellumo::parser {

// Runs every line matcher and its regular expression on the same subject and
// describes where they disagree: on whether it matches or on a capture
// (compared by position and length in the subject, so equal texts at other
// places differ too). The engine needs valid UTF-8.
class PatternComparison {
public:
    [[nodiscard]] static Result<PatternComparison> create();

    // One line per pattern whose answers differ, "NAME: matcher OUTCOME, engine
    // OUTCOME" with OUTCOME "no match", "match" or "match [A,+B) [C,+D)" (the
    // captures' offsets and lengths), or an engine failure; empty when all agree.
    [[nodiscard]] std::string differences(std::string_view subject) const;

private:
    explicit PatternComparison(Patterns patterns) : patterns_(std::move(patterns)) {}

    Patterns patterns_;
};

}  // namespace vellumo::parser
