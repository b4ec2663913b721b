/*
 * A literal model of the running-text and link rules, which the inline fuzzer compares against the
 * renderer. render_inline decodes the text into characters with their byte places, and at each
 * character tries a scheme prefix, then a bare domain token, then a line feed, and otherwise
 * escapes that one character. A token reaches to the first quote, angle bracket or Unicode white
 * space. split_link_tail strips trailing punctuation and closers, and is_link_domain applies its
 * numbered checks to the rest. A position that yields no link advances by one character, so the
 * next position scans its token again; the cost is quadratic in the length of a word.
 */
#include "inline_reference.hpp"

#include <vector>

#include "vellumo/internal/text.hpp"

namespace vellumo::fuzz::reference {

namespace {

constexpr auto npos = std::string_view::npos;

bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }
bool is_ascii_alnum(char32_t c) { return is_ascii_letter(c) || is_ascii_digit(c); }

// Tokens end at quotes, angle brackets and any Unicode white space. Other punctuation stays inside
// a token.
bool is_token_stop(char32_t c) {
    return c == '"' || c == '\'' || c == '<' || c == '>' || text::is_unicode_whitespace(c);
}

bool is_tail_punctuation(char c) { return c == '!' || c == ',' || c == '.' || c == ':' || c == ';' || c == '?'; }

bool contains(std::string_view text, std::string_view what) { return text.find(what) != npos; }

// Empty labels are kept: "a..b" gives "a", "", "b", and a trailing dot gives an empty last label.
// Step 7 rejects both.
std::vector<std::string_view> split_at_dots(std::string_view host) {
    std::vector<std::string_view> labels;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = host.find('.', start);
        labels.push_back(host.substr(start, dot == npos ? npos : dot - start));
        if (dot == npos) return labels;
        start = dot + 1;
    }
}

// The target and the label are both escaped, so a quote or "{" in a link cannot end the attribute.
std::string link(std::string_view target, std::string_view label) {
    return "<a href=\"" + escape_html(target) + "\" target=\"_blank\" rel=\"noopener noreferrer\">" +
           escape_html(label) + "</a>";
}

// One decoded character and where its bytes are.
struct Char {
    char32_t cp;
    std::size_t offset;
    std::size_t length;
};

// decode_utf8 moves pos past one character; each Char keeps its start and byte length so tokens
// can be cut from the original text.
std::vector<Char> decode(std::string_view text) {
    std::vector<Char> chars;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t cp = text::decode_utf8(text, pos);
        chars.push_back({cp, start, pos - start});
    }
    return chars;
}

}  // namespace

// Works byte by byte. UTF-8 continuation and lead bytes never equal these ASCII characters, so
// multibyte characters pass through unchanged.
std::string escape_html(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            case '{': out += "&#123;"; break;
            default: out += c;
        }
    }
    return out;
}

// A closer is stripped only if the remaining core holds no matching opener anywhere; openers and
// closers are not counted in pairs. For example, "a.com)." loses "." and then ")", leaving core
// "a.com" and tail ").".
std::pair<std::string_view, std::string_view> split_link_tail(std::string_view token) {
    std::string_view core = token;
    while (!core.empty()) {
        const char last = core.back();
        const bool removable = is_tail_punctuation(last) || (last == ')' && !contains(core, "(")) ||
                               (last == ']' && !contains(core, "[")) || (last == '}' && !contains(core, "{"));
        if (!removable) break;
        core.remove_suffix(1);
    }
    return {core, token.substr(core.size())};
}

bool is_link_domain(std::string_view core) {
    // 1. No "@", no "://".
    if (contains(core, "@") || contains(core, "://")) return false;

    // 2. Version numbers and decimals.
    std::string_view trimmed = core;
    while (!trimmed.empty() && trimmed.front() == '/') trimmed.remove_prefix(1);
    while (!trimmed.empty() && trimmed.back() == '/') trimmed.remove_suffix(1);
    // Slashes have been trimmed from both ends first, so "/v1.2/" is tested as "v1.2". "v1.2.3"
    // and "1.5" are rejected here, while "v1" passes here but fails step 3 for lack of a dot.
    if (!trimmed.empty()) {
        std::string_view rest = trimmed;
        if (rest.front() == 'v' || rest.front() == 'V') rest.remove_prefix(1);
        bool digits_and_dots = true;
        for (const char c : rest) digits_and_dots = digits_and_dots && (is_ascii_digit(c) || c == '.');
        if (contains(rest, ".") && digits_and_dots) return false;
    }

    // 3. Not empty, holds a dot.
    if (trimmed.empty() || !contains(trimmed, ".")) return false;

    // 4. Host and its labels.
    const std::string_view host = trimmed.substr(0, trimmed.find('/'));
    // The host ends at the first slash, so "example.com/x.y" has the labels "example" and "com".
    const std::vector<std::string_view> labels = split_at_dots(host);
    if (labels.size() < 2) return false;

    // 5. Last label: two or more lowercase letters.
    const std::string_view last = labels.back();
    // "a.c" fails because its last label is too short, and "a.COM" fails because its last label is
    // not lowercase.
    if (last.size() < 2) return false;
    for (const char c : last)
        if (c < 'a' || c > 'z') return false;

    // 6. First label holds a letter.
    bool first_has_letter = false;
    // "123.com" is rejected here because its first label has no letter.
    for (const char c : labels.front()) first_has_letter = first_has_letter || is_ascii_letter(c);
    if (!first_has_letter) return false;

    // 7. Every label well-formed.
    for (const std::string_view label : labels) {
        if (label.empty() || label.front() == '-' || label.back() == '-') return false;
        for (const char c : label)
            if (!is_ascii_alnum(c) && c != '-') return false;
    }
    return true;
}

std::string render_inline(std::string_view text) {
    const std::vector<Char> chars = decode(text);
    // Past the last character the byte place is the text's end, so a token that runs to the end of
    // the text is cut correctly.
    const auto byte_at = [&](std::size_t index) { return index < chars.size() ? chars[index].offset : text.size(); };
    // The token from character `index` up to the first token stop.
    const auto token_at = [&](std::size_t index) {
        std::size_t end = index;
        while (end < chars.size() && !is_token_stop(chars[end].cp)) ++end;
        return std::pair{text.substr(byte_at(index), byte_at(end) - byte_at(index)), end};
    };

    std::string out;
    std::size_t pos = 0;
    while (pos < chars.size()) {
        const std::string_view rest = text.substr(chars[pos].offset);
        if (rest.starts_with("https://") || rest.starts_with("http://") || rest.starts_with("mailto:")) {
            const auto [token, end] = token_at(pos);
            const auto [core, tail] = split_link_tail(token);
            out += link(core, core) + escape_html(tail);
            pos = end;
            continue;
        }
        // Only a token that starts with an ASCII letter or digit is tried as a bare domain. In
        // "#a.com", "#" is escaped alone, and the retry at "a" links "a.com".
        if (is_ascii_alnum(chars[pos].cp)) {
            const auto [token, end] = token_at(pos);
            const auto [core, tail] = split_link_tail(token);
            if (is_link_domain(core)) {
                out += link("https://" + std::string(core), core) + escape_html(tail);
                pos = end;
                continue;
            }
        }
        // A line feed becomes a break tag followed by the line feed; any other character is
        // escaped on its own.
        if (chars[pos].cp == '\n')
            out += "<br/>\n";
        else
            out += escape_html(text.substr(chars[pos].offset, chars[pos].length));
        ++pos;
    }
    return out;
}

}  // namespace vellumo::fuzz::reference
