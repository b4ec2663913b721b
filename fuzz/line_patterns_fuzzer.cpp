// The hand-written line matchers against the regular expressions they stand
// for, on any bytes. Valid UTF-8 is compared with the engine as one subject
// (line feeds included, which "." and "$" treat specially) and line by line,
// as the parser hands lines over; any other bytes go to the matchers alone,
// which must stay inside the subject and capture parts of it.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "line_matchers.hpp"
#include "pattern_comparison.hpp"
#include "support/check.hpp"
#include "vellumo/internal/text.hpp"

namespace {

using vellumo::fuzz::require;
namespace parser = vellumo::parser;

// Every match is linear in the subject; longer inputs only slow the search.
constexpr std::size_t max_input = 1 << 16;

bool captures_inside(std::string_view subject, const std::optional<parser::LineMatch>& match) {
    if (!match) return true;
    for (const std::string_view capture : {match->first, match->second})
        if (capture.data() < subject.data() || capture.data() + capture.size() > subject.data() + subject.size())
            return false;
    return true;
}

void check_matchers_alone(std::string_view subject) {
    require(captures_inside(subject, parser::match_heading(subject)), "heading captures lie in the subject");
    require(captures_inside(subject, parser::match_bullet(subject)), "bullet captures lie in the subject");
    require(captures_inside(subject, parser::match_ordered_item(subject)), "ordered-item captures lie in the subject");
    require(captures_inside(subject, parser::match_cover_entry(subject)), "cover-entry captures lie in the subject");
    static_cast<void>(parser::is_version(subject));
    static_cast<void>(parser::is_language(subject));
}

void compare_with_engine(const parser::PatternComparison& comparison, std::string_view subject) {
    const std::string differences = comparison.differences(subject);
    if (!differences.empty())
        std::fprintf(stderr, "on %zu bytes \"%.*s\":\n%s", subject.size(), static_cast<int>(subject.size()),
                     subject.data(), differences.c_str());
    require(differences.empty(), "every line matcher agrees with its regular expression");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > max_input) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    check_matchers_alone(input);
    if (!vellumo::text::is_valid_utf8(input)) return 0;

    // Compiled once for the whole run.
    static const auto comparison = parser::PatternComparison::create();
    require(comparison.has_value(), "the patterns compile");
    compare_with_engine(*comparison, input);
    std::size_t start = 0;
    while (true) {
        const std::size_t feed = input.find('\n', start);
        compare_with_engine(*comparison, input.substr(start, feed - start));
        if (feed == std::string_view::npos) break;
        start = feed + 1;
    }
    return 0;
}
