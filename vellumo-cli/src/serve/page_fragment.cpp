#include "serve/page_fragment.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "vellumo/internal/text.hpp"

namespace vellumo::cli::serve {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Elements without an end tag.
constexpr std::array<std::string_view, 13> void_elements = {"area", "base",  "br",   "col",   "embed",  "hr",  "img",
                                                            "input", "link", "meta", "source", "track", "wbr"};
// Elements whose extent is their tags' for a browser too: none of them is
// closed implicitly by what follows, as a paragraph or a list item can be.
constexpr std::array<std::string_view, 9> container_elements = {"section", "div",    "article", "aside", "nav",
                                                                "main",    "header", "footer",  "figure"};
// Elements whose content is text up to their own end tag.
constexpr std::array<std::string_view, 4> raw_text_elements = {"script", "style", "textarea", "title"};

bool is_one_of(std::string_view name, const auto& names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == ':' ||
           c == '_';
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

struct OpenElement {
    std::string name;  // lowercase
    std::string id;
    std::size_t start = 0;      // '<' of the start tag
    std::size_t tag_end = 0;    // just after the start tag's '>'
    std::size_t close_start = npos;  // '<' of the end tag, once seen
    std::size_t close_end = npos;    // just after the end tag's '>'
};

// A tag read at a position: its kind, lowercase name, id and end.
struct Tag {
    enum class Kind { start, end, other, text } kind = Kind::text;
    std::string name;
    std::string id;
    bool self_closing = false;
    std::size_t end = 0;  // just after the token
};

// The value of the attribute starting at `at` (after its name and '='), and
// the position after it.
std::pair<std::string_view, std::size_t> attribute_value(std::string_view page, std::size_t at) {
    if (at < page.size() && (page[at] == '"' || page[at] == '\'')) {
        const std::size_t close = page.find(page[at], at + 1);
        if (close == npos) return {{}, npos};
        return {page.substr(at + 1, close - at - 1), close + 1};
    }
    std::size_t end = at;
    while (end < page.size() && !is_space(page[end]) && page[end] != '>') ++end;
    return {page.substr(at, end - at), end};
}

// Reads the token at `at`; `end` is npos when the markup ends inside it.
Tag read_token(std::string_view page, std::size_t at) {
    Tag tag;
    if (page[at] != '<') {
        tag.end = std::min(page.find('<', at), page.size());
        return tag;
    }
    if (page.substr(at, 4) == "<!--") {
        const std::size_t close = page.find("-->", at + 4);
        tag.kind = Tag::Kind::other;
        tag.end = close == npos ? npos : close + 3;
        return tag;
    }
    const bool closing = at + 1 < page.size() && page[at + 1] == '/';
    std::size_t pos = at + (closing ? 2 : 1);
    if (pos >= page.size() || !is_name_char(page[pos])) {
        // "<!DOCTYPE ...>", "<?...>" or a stray '<' in text.
        const bool markup = pos < page.size() && (page[pos] == '!' || page[pos] == '?');
        tag.kind = markup ? Tag::Kind::other : Tag::Kind::text;
        tag.end = markup ? (page.find('>', pos) == npos ? npos : page.find('>', pos) + 1) : at + 1;
        return tag;
    }
    const std::size_t name_start = pos;
    while (pos < page.size() && is_name_char(page[pos])) ++pos;
    tag.name = text::ascii_lower(page.substr(name_start, pos - name_start));
    tag.kind = closing ? Tag::Kind::end : Tag::Kind::start;
    // Attributes, up to the '>' that is not inside a quoted value.
    while (pos < page.size() && page[pos] != '>') {
        if (is_space(page[pos]) || page[pos] == '/') {
            tag.self_closing = page[pos] == '/';
            ++pos;
            continue;
        }
        tag.self_closing = false;
        const std::size_t attr_start = pos;
        while (pos < page.size() && !is_space(page[pos]) && page[pos] != '=' && page[pos] != '>' && page[pos] != '/')
            ++pos;
        const std::string attr = text::ascii_lower(page.substr(attr_start, pos - attr_start));
        if (pos < page.size() && page[pos] == '=') {
            const auto [value, after] = attribute_value(page, pos + 1);
            if (after == npos) {
                tag.end = npos;
                return tag;
            }
            if (attr == "id" && !closing) tag.id = std::string(value);
            pos = after;
        }
    }
    tag.end = pos < page.size() ? pos + 1 : npos;
    return tag;
}

// The end of the raw text of `name` starting at `at`: the position of its end tag.
std::size_t raw_text_end(std::string_view page, std::size_t at, std::string_view name) {
    for (std::size_t pos = page.find("</", at); pos != npos; pos = page.find("</", pos + 2)) {
        if (text::ascii_lower(page.substr(pos + 2, name.size())) == name) return pos;
    }
    return npos;
}

// Scans `page`, keeping the stack of open elements. Elements open at
// `boundary` (those whose start tag ends at or before it) are recorded with
// their end tags once seen. False when the markup cannot be followed.
bool scan_enclosing(std::string_view page, std::size_t boundary, std::vector<OpenElement>& enclosing) {
    std::vector<OpenElement> stack;
    std::size_t watched = npos;  // stack depth at the boundary; npos before it
    std::size_t pos = 0;
    while (pos < page.size()) {
        if (watched == npos && pos >= boundary) {
            enclosing = stack;
            watched = stack.size();
        }
        const std::size_t token_start = pos;
        const Tag tag = read_token(page, pos);
        if (tag.end == npos) return false;
        if (watched == npos && tag.end > boundary && tag.kind != Tag::Kind::text) {
            // A tag that the boundary cuts: the elements open before it enclose the boundary.
            enclosing = stack;
            watched = stack.size();
        }
        pos = tag.end;
        if (tag.kind == Tag::Kind::start) {
            if (is_one_of(tag.name, void_elements) || tag.self_closing) continue;
            stack.push_back(OpenElement{tag.name, tag.id, token_start, tag.end});
            if (is_one_of(tag.name, raw_text_elements)) {
                const std::size_t raw_end = raw_text_end(page, pos, tag.name);
                if (raw_end == npos) return false;
                pos = raw_end;
            }
        } else if (tag.kind == Tag::Kind::end) {
            const auto open = std::find_if(stack.rbegin(), stack.rend(),
                                           [&](const OpenElement& element) { return element.name == tag.name; });
            if (open == stack.rend()) continue;  // a stray end tag, ignored as browsers do
            const std::size_t depth = static_cast<std::size_t>(stack.rend() - open) - 1;
            if (depth + 1 != stack.size()) return false;  // closes elements left open: not plain
            if (watched != npos && depth < watched) {
                enclosing[depth].close_start = token_start;
                enclosing[depth].close_end = tag.end;
                watched = depth;
                if (watched == 0) return true;
            }
            stack.pop_back();
        }
    }
    if (watched == npos) enclosing = stack;
    return true;
}

std::size_t occurrences(std::string_view page, std::string_view needle) {
    std::size_t count = 0;
    for (std::size_t at = page.find(needle); at != npos; at = page.find(needle, at + needle.size())) ++count;
    return count;
}

// The fragment for the difference between [prefix, size - suffix) of each page.
std::optional<PageFragment> fragment_between(std::string_view old_page, std::string_view new_page, std::size_t prefix,
                                             std::size_t suffix) {
    const std::size_t changed_end = new_page.size() - suffix;  // the new page's changes end here
    std::vector<OpenElement> enclosing;
    if (!scan_enclosing(new_page, prefix, enclosing)) return std::nullopt;
    for (auto element = enclosing.rbegin(); element != enclosing.rend(); ++element) {
        if (element->close_start == npos) return std::nullopt;
        if (element->tag_end > prefix || element->close_start < changed_end) continue;
        if (element->id.empty() || !is_one_of(element->name, container_elements)) continue;
        // Exactly one element with this id in each page, so the browser finds the right one.
        const std::string needle = "id=\"" + element->id + "\"";
        if (occurrences(new_page, needle) != 1 || occurrences(old_page, needle) != 1) return std::nullopt;
        // The same element in the old page: same start, closed by the same end tag.
        std::vector<OpenElement> old_enclosing;
        if (!scan_enclosing(old_page, prefix, old_enclosing)) return std::nullopt;
        const std::size_t old_close_end = old_page.size() - (new_page.size() - element->close_end);
        const bool same = std::any_of(old_enclosing.begin(), old_enclosing.end(), [&](const OpenElement& old) {
            return old.start == element->start && old.close_end == old_close_end;
        });
        if (!same) return std::nullopt;
        return PageFragment{element->id,
                            std::string(new_page.substr(element->start, element->close_end - element->start))};
    }
    return std::nullopt;
}

std::size_t common_prefix(std::string_view a, std::string_view b, std::size_t limit) {
    std::size_t length = 0;
    while (length < limit && a[length] == b[length]) ++length;
    return length;
}

std::size_t common_suffix(std::string_view a, std::string_view b, std::size_t limit) {
    std::size_t length = 0;
    while (length < limit && a[a.size() - 1 - length] == b[b.size() - 1 - length]) ++length;
    return length;
}

}  // namespace

std::optional<PageFragment> changed_fragment(std::string_view old_page, std::string_view new_page) {
    if (old_page == new_page) return std::nullopt;
    // Where an insertion repeats the text around it, the difference can be
    // placed more than one way; the common start taken first, or the common
    // end taken first, gives the two extremes.
    const std::size_t shorter = std::min(old_page.size(), new_page.size());
    const std::size_t prefix = common_prefix(old_page, new_page, shorter);
    const std::size_t suffix = common_suffix(old_page, new_page, shorter - prefix);
    if (auto fragment = fragment_between(old_page, new_page, prefix, suffix)) return fragment;
    const std::size_t late_suffix = common_suffix(old_page, new_page, shorter);
    if (late_suffix == suffix) return std::nullopt;  // only one way to place it
    const std::size_t early_prefix = common_prefix(old_page, new_page, shorter - late_suffix);
    return fragment_between(old_page, new_page, early_prefix, late_suffix);
}

}  // namespace vellumo::cli::serve
