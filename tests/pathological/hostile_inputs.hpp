#pragma once

// Oversized and hostile inputs, built in memory, shared by the hostile-input
// tests and by vellumo-pathological-scaling. Every generator takes a size in
// bytes and returns an input of about that size together with the numbers
// that the expected outcome depends on.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "vellumo/test_support/temp_dir.hpp"
#include "vellumo/test_support/texts.hpp"

namespace vellumo::hostile {

// Debug and sanitizer builds run many times slower, so their cases use 1 MB
// inputs instead of 10 MB.
#include "vellumo/test_support/sanitizers.hpp"
#if defined(VELLUMO_UNDER_ASAN) || !defined(NDEBUG)
#define VELLUMO_HOSTILE_SMALL 1
#endif

inline constexpr std::size_t megabyte = 1'000'000;
#if defined(VELLUMO_HOSTILE_SMALL)
inline constexpr std::size_t default_input_bytes = 1 * megabyte;
#else
inline constexpr std::size_t default_input_bytes = 10 * megabyte;
#endif

// ---------------------------------------------------------------- text helpers

// Non-overlapping occurrences of `needle` (not empty).
std::size_t count_of(std::string_view text, std::string_view needle);

// Every occurrence of `from` replaced by `to`, left to right, non-overlapping.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

// The 1-based number of the line that holds byte `offset`.
std::size_t line_number_at(std::string_view text, std::size_t offset);

// "<a href=...>" markup of a link as running text renders it.
std::string link_markup(std::string_view target, std::string_view text);

// ---------------------------------------------------------------- TEXT sources

// The title of every hostile source.
inline constexpr std::string_view hostile_title = "Hostile Inputs";

// Title, blank line, two cover lines, blank line, then `body`: the body's first
// line is line 6.
inline std::string with_front_matter(std::string_view body) {
    return test_support::with_front_matter(body, hostile_title);
}
inline constexpr std::size_t first_body_line = 6;

// "1 Words", then `words` paragraphs, each one word of `letters` copies of
// `letter` on a line of its own. The last word has `last_letters` letters.
struct LongWords {
    std::string source;
    std::size_t words = 0;
    std::size_t last_line = 0;  // line of the last word
};
LongWords long_words(std::size_t bytes, std::string_view letter, std::size_t last_letters);
std::size_t long_word_line(std::size_t index);  // line of word `index`

// "1 Dots", then paragraphs of lines made of digits and dots, each exactly
// 10,000 characters: "1.1.1...", "12345.6789...", "9999..." and a heading-shaped
// "1.1...1 x" directly below a text line, so that it stays paragraph text.
struct DottedLines {
    std::string source;
    std::vector<std::string> paragraphs;  // expected paragraph texts, in order
};
DottedLines dotted_lines(std::size_t bytes);

// The number with `components` components, all 1 except the last, which is
// `last`.
std::string deep_number(std::size_t components, std::size_t last);

// Sections 1, 1.1, 1.1.1, ... down to 255 components, then siblings of the
// deepest one (last component 2, 3, ...; every other one written with a
// trailing dot) until the source reaches `bytes`. With `too_deep`, a heading
// of 256 components follows.
struct DeepSections {
    std::string source;
    std::size_t sections = 0;       // accepted sections
    std::size_t too_deep_line = 0;  // line of the 256-component heading, when added
};
DeepSections deep_sections(std::size_t bytes, bool too_deep);

// "1 Lists": bullet lists of `units` units each, separated by a paragraph line.
// A unit is six lines at levels 0, 1, 2, 2, 1, 0. `tail` is appended after the
// last list (directly below a paragraph line).
struct BulletLists {
    std::string source;
    std::size_t lists = 0;
    std::size_t units_per_list = 0;
    std::size_t tail_line = 0;  // line of the first line of `tail`
};
BulletLists bullet_lists(std::size_t bytes, std::size_t units_per_list, std::string_view tail);

// Sections 1 to n, each with a paragraph and two subsections (a bullet list in
// n.1, an ordered list in n.2).
struct ManySections {
    std::string source;
    std::size_t top_sections = 0;
};
ManySections many_sections(std::size_t bytes);

// "1 Long" and one paragraph of about bytes / 100 lines. Lines hold
// heading-shaped text, indentation and bare domains, none of which ends the
// paragraph.
struct LongParagraph {
    std::string source;
    std::size_t lines = 0;
    std::string text;  // the expected paragraph text
};
LongParagraph long_paragraph(std::size_t bytes);
std::string long_paragraph_line(std::size_t index);

// The last line of the source is valid except for bytes that are not UTF-8.
struct BrokenUtf8Source {
    std::string source;
    std::size_t broken_line = 0;
};
BrokenUtf8Source broken_utf8_source(std::size_t bytes);

// ---------------------------------------------------------------- sidecars

// A TEXT source for the injector cases: "1 Target" with one paragraph, and
// "2 Other" with one paragraph.
std::string injection_base_source();

// `entries` paragraph injections into section 1, in the order in which they
// end up. `selectors` picks the placement: "append" (rotating through no
// selector, after_block and after_paragraph, all of which append),
// "prepend" (prepend: true) or "before_first" (before_paragraph: 0, so each
// new paragraph goes before the earlier ones). Entries with an even index have
// the id "e-{index}", the others the generated id.
std::string many_injections(std::size_t entries, std::string_view selectors);
std::size_t injection_count_for(std::size_t bytes);

// A section of `blocks` paragraphs and reclassify entries that wrap each block
// into a note of its own, in order.
struct ManyReclassify {
    std::string source;
    std::string sidecar;
    std::size_t blocks = 0;
};
ManyReclassify many_reclassify(std::size_t bytes);

// One paragraph injection into section "{n}.1" of many_sections, after its
// list, for every n from `top_sections` down to 1.
std::string spread_injections(std::size_t top_sections);

// A section of depth + 1 paragraphs and `depth` reclassify entries that each
// wrap blocks 0 and 1: the admonition made by the entry before and the next
// paragraph. The result is one admonition nested `depth` levels deep.
struct NestedReclassify {
    std::string source;
    std::string sidecar;
    std::size_t depth = 0;
};
NestedReclassify nested_reclassify(std::size_t bytes);
NestedReclassify nested_reclassify_levels(std::size_t depth);

// Injections whose target section is missing, for lenient mode.
std::string missing_section_injections(std::size_t entries);

// A "billion laughs" document: `levels` levels of ten aliases of the level
// below, anchored at the top level. `use` is placed after them and names the
// deepest level as "*laugh{levels - 1}". Padded with a comment to `bytes`.
std::string alias_bomb(std::size_t bytes, std::size_t levels, std::string_view use);

// ---------------------------------------------------------------- render

// A sidecar text whose `render:` section sets `components` components (all
// disabled, the last also enabled again later), a long outline title and
// settings hidden at huge indents, padded with other sections.
struct RenderSettings {
    std::string text;
    std::size_t components = 0;
    std::string outline_title;
};
RenderSettings render_settings(std::size_t bytes);
std::string component_name(std::size_t index);

// The render root files for the template case: templates whose placeholders
// repeat `repeats` times, with 100-byte pieces.
std::size_t placeholder_repeats_for(std::size_t bytes);
std::string repeated_placeholder_template(std::string_view placeholder, std::size_t repeats);

// A render settings text that turns off the header, the outline and the intro.
std::string bare_page_settings();

// ---------------------------------------------------------------- bytes

// Valid UTF-8 that cycles through every scalar value of one to four bytes.
std::string all_scalar_values(std::size_t bytes);

// Pseudo-random bytes (fixed seed).
std::string random_bytes(std::size_t bytes);

// ---------------------------------------------------------------- memory

// While it lives, caps the address space of the process at its present size
// plus `bytes`, so that a stage which allocates far more than its input makes
// the case fail with an allocation failure instead of passing slowly. Plain
// builds on Linux only; elsewhere, and under sanitizers (whose runtimes
// reserve huge shadow mappings), it does nothing and the executable's own cap
// stands.
class AddressSpaceBudget {
public:
    explicit AddressSpaceBudget(std::size_t bytes);
    ~AddressSpaceBudget();
    AddressSpaceBudget(const AddressSpaceBudget&) = delete;
    AddressSpaceBudget& operator=(const AddressSpaceBudget&) = delete;

private:
    bool lowered_ = false;
    unsigned long long previous_ = 0;  // the soft limit before
};

// ---------------------------------------------------------------- files

// Fresh directories below the system's temporary directory: the shared test
// support's.
using test_support::parse_or_throw;
using test_support::repeated;
using test_support::TempDir;

}  // namespace vellumo::hostile
