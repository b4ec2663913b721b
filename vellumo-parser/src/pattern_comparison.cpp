// Pattern comparison: the line matchers against the engine, for the tests and the fuzz harness.

#include "pattern_comparison.hpp"

#include <optional>
#include <utility>

#include "line_matchers.hpp"

namespace vellumo::parser {

namespace {

// The offset is the capture's start minus the subject's start, so the capture must be a slice of
// `subject`; a capture "Title" of "1. Title" gives " [3,+5)".
std::string describe_capture(std::string_view subject, std::string_view capture) {
    const auto offset = static_cast<std::size_t>(capture.data() - subject.data());
    return " [" + std::to_string(offset) + ",+" + std::to_string(capture.size()) + ")";
}

std::string describe(std::string_view subject, const std::optional<LineMatch>& match) {
    if (!match) return "no match";
    return "match" + describe_capture(subject, match->first) + describe_capture(subject, match->second);
}

// `captures` is false for the version and language patterns, which have no groups, so only match
// or no match is compared; an engine error is shown with its message and never equals a matcher's
// text.
std::string describe(std::string_view subject, const Result<std::optional<PatternMatch>>& match, bool captures) {
    if (!match) return "engine failure (" + match.error().message + ")";
    if (!*match) return "no match";
    if (!captures) return "match";
    return "match" + describe_capture(subject, (*match)->group(1)) + describe_capture(subject, (*match)->group(2));
}

std::string describe(bool matched) { return matched ? "match" : "no match"; }

// A line is added only when the two texts differ, so an empty `out` means every pattern agreed.
void compare(std::string& out, std::string_view name, const std::string& matcher, const std::string& engine) {
    if (matcher == engine) return;
    out += std::string(name) + ": matcher " + matcher + ", engine " + engine + "\n";
}

}  // namespace

Result<PatternComparison> PatternComparison::create() {
    auto patterns = Patterns::compile();
    if (!patterns) return forward_error(std::move(patterns));
    return PatternComparison(*std::move(patterns));
}

// Runs all six matchers and their compiled patterns on the same subject and returns one line per
// disagreement, or an empty string.
std::string PatternComparison::differences(std::string_view subject) const {
    // An empty view may carry no pointer; offsets are taken from a real one.
    if (subject.empty()) subject = std::string_view("");
    std::string out;
    const auto line_pattern = [&](std::string_view name, const std::optional<LineMatch>& matcher,
                                  const Pattern& engine) {
        // Both sides are rendered by the same describe_capture, so a match counts as equal only
        // with the same offsets and lengths, not merely the same text.
        compare(out, name, describe(subject, matcher), describe(subject, engine.match(subject), true));
    };
    line_pattern("heading", match_heading(subject), patterns_.heading);
    line_pattern("bullet", match_bullet(subject), patterns_.bullet);
    line_pattern("ordered-item", match_ordered_item(subject), patterns_.ordered_item);
    line_pattern("cover-entry", match_cover_entry(subject), patterns_.cover_entry);
    compare(out, "version", describe(is_version(subject)), describe(subject, patterns_.version.match(subject), false));
    compare(out, "language", describe(is_language(subject)),
            describe(subject, patterns_.language.match(subject), false));
    return out;
}

}  // namespace vellumo::parser
