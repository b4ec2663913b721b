#include "serve/page_fragment.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <functional>

namespace vellumo::cli::serve {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Elements whose extent is their tags' for a browser too: none of them is
// closed implicitly by what follows, as a paragraph or a list item can be.
constexpr std::array<std::string_view, 9> container_elements = {"section", "div",    "article", "aside", "nav",
                                                                "main",    "header", "footer",  "figure"};

bool same_sections(const SectionedPage& old_page, const SectionedPage& new_page) {
    return std::equal(old_page.sections.begin(), old_page.sections.end(), new_page.sections.begin(),
                      new_page.sections.end(),
                      [](const render::SectionSpan& a, const render::SectionSpan& b) { return a.id == b.id; });
}

// Whether `element` (start tag to end tag) is a container element that
// closes itself with its own end tag.
bool is_container(std::string_view element) {
    if (element.size() < 2 || element.front() != '<') return false;
    const std::size_t name_end = element.find_first_of(" \t\r\n/>", 1);
    if (name_end == npos) return false;
    const std::string_view name = element.substr(1, name_end - 1);
    return std::find(container_elements.begin(), container_elements.end(), name) != container_elements.end() &&
           element.ends_with("</" + std::string(name) + ">");
}

// Counted with a searcher that skips ahead by the needle's length: the plain
// search stops at every "i" of the page's text.
std::size_t occurrences(std::string_view page, std::string_view needle) {
    const std::boyer_moore_horspool_searcher searcher(needle.begin(), needle.end());
    std::size_t count = 0;
    for (auto at = page.begin(); (at = std::search(at, page.end(), searcher)) != page.end(); at += needle.size())
        ++count;
    return count;
}

// Whether the section at `index` holds the whole difference, [prefix,
// size - suffix) of each page, inside its unchanged start and end tags, at
// the same place in both pages.
bool holds_difference(const SectionedPage& old_page, const SectionedPage& new_page, std::size_t index,
                      std::size_t prefix, std::size_t suffix) {
    const render::SectionSpan& old_span = old_page.sections[index];
    const render::SectionSpan& span = new_page.sections[index];
    if (span.begin >= span.end || span.end > new_page.html.size() || old_span.end > old_page.html.size()) return false;
    if (old_span.begin != span.begin || old_page.html.size() - old_span.end != new_page.html.size() - span.end)
        return false;
    const std::string_view element = new_page.html.substr(span.begin, span.end - span.begin);
    const std::size_t start_tag_end = span.begin + element.find('>') + 1;
    const std::size_t end_tag_start = span.begin + element.rfind('<');
    return start_tag_end <= prefix && end_tag_start >= new_page.html.size() - suffix;
}

// The fragment for the difference between [prefix, size - suffix) of each page.
std::optional<PageFragment> fragment_between(const SectionedPage& old_page, const SectionedPage& new_page,
                                             std::size_t prefix, std::size_t suffix) {
    // A section comes before the sections inside it, so the last one that
    // holds the difference is the innermost.
    for (std::size_t index = new_page.sections.size(); index-- > 0;) {
        if (!holds_difference(old_page, new_page, index, prefix, suffix)) continue;
        const render::SectionSpan& span = new_page.sections[index];
        const std::string_view element = new_page.html.substr(span.begin, span.end - span.begin);
        if (!is_container(element)) return std::nullopt;
        // Exactly one element with this id in each page, so the browser finds the right one.
        const std::string needle = "id=\"" + span.id + "\"";
        if (occurrences(new_page.html, needle) != 1 || occurrences(old_page.html, needle) != 1) return std::nullopt;
        return PageFragment{span.id, std::string(element)};
    }
    return std::nullopt;
}

// Pages are compared a block at a time with memcmp, which the C library makes
// wide, and byte by byte only within the block that differs: a rebuilt page
// is mostly the same as the one before.
constexpr std::size_t compared_block = 256;

std::size_t common_prefix(std::string_view a, std::string_view b, std::size_t limit) {
    std::size_t matched = 0;
    while (matched + compared_block <= limit &&
           std::memcmp(a.data() + matched, b.data() + matched, compared_block) == 0)
        matched += compared_block;
    while (matched < limit && a[matched] == b[matched]) ++matched;
    return matched;
}

std::size_t common_suffix(std::string_view a, std::string_view b, std::size_t limit) {
    const auto block_before_end = [](std::string_view text, std::size_t matched) {
        return text.data() + text.size() - matched - compared_block;
    };
    std::size_t matched = 0;
    while (matched + compared_block <= limit &&
           std::memcmp(block_before_end(a, matched), block_before_end(b, matched), compared_block) == 0)
        matched += compared_block;
    while (matched < limit && a[a.size() - 1 - matched] == b[b.size() - 1 - matched]) ++matched;
    return matched;
}

}  // namespace

std::optional<PageFragment> changed_fragment(const SectionedPage& old_page, const SectionedPage& new_page) {
    if (old_page.html == new_page.html || !same_sections(old_page, new_page)) return std::nullopt;
    // Where an insertion repeats the text around it, the difference can be
    // placed more than one way; the common start taken first, or the common
    // end taken first, gives the two extremes.
    const std::string_view old_html = old_page.html;
    const std::string_view new_html = new_page.html;
    const std::size_t shorter = std::min(old_html.size(), new_html.size());
    const std::size_t prefix = common_prefix(old_html, new_html, shorter);
    const std::size_t suffix = common_suffix(old_html, new_html, shorter - prefix);
    if (auto fragment = fragment_between(old_page, new_page, prefix, suffix)) return fragment;
    const std::size_t late_suffix = common_suffix(old_html, new_html, shorter);
    if (late_suffix == suffix) return std::nullopt;  // only one way to place it
    const std::size_t early_prefix = common_prefix(old_html, new_html, shorter - late_suffix);
    return fragment_between(old_page, new_page, early_prefix, late_suffix);
}

}  // namespace vellumo::cli::serve
