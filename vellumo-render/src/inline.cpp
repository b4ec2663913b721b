#include "inline.hpp"

#include <algorithm>
#include <tuple>

#include "link_rules.hpp"
#include "link_start.hpp"
#include "public_suffix.hpp"
#include "text_chars.hpp"

namespace vellumo::render {

namespace {

// The entity for a character that escaping replaces (text_chars::escaped).
// One pass gives the same text as replacing "&" first and then each other
// character, because no replacement produces a character that a later one
// would replace.
std::string_view entity_for(char c) {
    switch (c) {
        case '&': return "&amp;";
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '"': return "&quot;";
        case '\'': return "&#39;";
        default: return "&#123;";
    }
}

void append_link(std::string& out, std::string_view target_prefix, std::string_view core) {
    out += "<a href=\"";
    out += target_prefix;
    const std::size_t escaped_start = out.size();
    append_escaped_html(out, core);
    const std::size_t escaped_length = out.size() - escaped_start;
    out += "\" target=\"_blank\" rel=\"noopener noreferrer\">";
    out.append(out, escaped_start, escaped_length);  // the same escaped core as link text
    out += "</a>";
}

// Whether a run holding "." or ":" may hold a link at all: every scheme has a
// ":", and a bare domain ends in a label of lowercase letters after a dot, so
// "end." or "1.5" is rejected without the full search.
bool may_hold_link(std::string_view run) {
    if (run.find(':') != std::string_view::npos) return true;
    for (std::size_t dot = run.find('.'); dot != std::string_view::npos; dot = run.find('.', dot + 1))
        if (dot + 1 < run.size() && text_chars::is_ascii_lower(run[dot + 1])) return true;
    return false;
}

// Characters of a mail address's local part (the part before "@") that the
// running-text rules can see: quotes and apostrophes end a token anyway.
bool is_mail_local_char(char c) {
    return text_chars::is_ascii_alnum(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-';
}

// Where the mail address of the run begins: the local part before the run's
// first "@". Nothing when the run holds no "@" before a host that is linked as
// a domain, or when the local part is empty or starts or ends with a dot.
std::optional<std::size_t> mail_address_start(std::string_view run, bool known_only) {
    const std::size_t at = run.find('@');
    if (at == std::string_view::npos || at == 0) return std::nullopt;
    std::size_t start = at;
    while (start > 0 && is_mail_local_char(run[start - 1])) --start;
    if (start == at || run[start] == '.' || run[at - 1] == '.') return std::nullopt;
    const std::string_view host = split_link_tail(run.substr(at + 1)).first;
    if (host.find('/') != std::string_view::npos || !is_link_domain(host, known_only)) return std::nullopt;
    if (!text_chars::is_ascii_alnum(host.front())) return std::nullopt;
    return start;
}

// One run of token characters: plain text up to the first link start, then the
// link and its tail. Every token inside the run ends at the run's end. The rule
// tries the run's first position first, so a word that is a link as a whole
// (the usual case) needs no search through the rest of it.
void append_token_run(std::string& out, std::string_view run, const InlineOptions& options) {
    if (!may_hold_link(run)) {
        append_escaped_html(out, run);
        return;
    }
    const bool known_only = options.known_domains_only;
    std::size_t offset = 0;
    bool has_scheme = link_rules::scheme_length_at(run, 0) != 0;
    auto [core, tail] = split_link_tail(run);
    if (!has_scheme && !(text_chars::is_ascii_alnum(run.front()) && is_link_domain(core, known_only))) {
        const std::optional<LinkStart> start = find_link_start(run, known_only);
        const std::optional<std::size_t> mail =
            options.whole_mail_addresses ? mail_address_start(run, known_only) : std::nullopt;
        // A scheme link left of the address holds the address in its path.
        if (mail && !(start && start->has_scheme && start->offset <= *mail)) {
            std::tie(core, tail) = split_link_tail(run.substr(*mail));
            append_escaped_html(out, run.substr(0, *mail));
            append_link(out, "mailto:", core);
            append_escaped_html(out, tail);
            return;
        }
        if (!start) {
            append_escaped_html(out, run);
            return;
        }
        offset = start->offset;
        has_scheme = start->has_scheme;
        std::tie(core, tail) = split_link_tail(run.substr(offset));
    }
    append_escaped_html(out, run.substr(0, offset));
    append_link(out, has_scheme ? "" : "https://", core);
    append_escaped_html(out, tail);
}

// A reference to a section: "Section", "section" or "§" (after opening
// brackets only), one space or no-break space, and the number of a section
// that has an anchor; punctuation after the number stays outside.
struct SectionReference {
    std::size_t word_start = 0;  // after the opening brackets
    std::size_t end = 0;         // after the number's core
    std::string_view anchor;
};

std::optional<SectionReference> section_reference_at(std::string_view text, std::size_t pos,
                                                     const SectionAnchors& anchors) {
    std::size_t word = pos;
    while (word < text.size() && (text[word] == '(' || text[word] == '[')) ++word;
    const std::string_view rest = text.substr(word);
    std::size_t after_word = 0;
    for (const std::string_view name :
         {std::string_view("Section"), std::string_view("section"), std::string_view("\xC2\xA7")})
        if (rest.starts_with(name)) after_word = word + name.size();
    if (after_word == 0 || after_word >= text.size()) return std::nullopt;
    std::size_t number = after_word;
    if (text[number] == ' ')
        number += 1;
    else if (text.substr(number).starts_with("\xC2\xA0"))
        number += 2;
    else
        return std::nullopt;
    std::size_t number_end = number;
    while (number_end < text.size() && link_rules::token_stop_length_at(text, number_end) == 0) ++number_end;
    const std::string_view core = split_link_tail(text.substr(number, number_end - number)).first;
    if (core.empty() || !text_chars::is_ascii_digit(core.front())) return std::nullopt;
    const auto found = anchors.find(core);
    if (found == anchors.end()) return std::nullopt;
    return SectionReference{word, number + core.size(), found->second};
}

void append_section_link(std::string& out, std::string_view reference, std::string_view anchor) {
    out += "<a class=\"vlm-section-link\" href=\"#";
    append_escaped_html(out, anchor);
    out += "\">";
    append_escaped_html(out, reference);
    out += "</a>";
}

// Length of the token stop at `pos` given its byte class: every ASCII byte
// that may stop a token does; a possible lead byte of non-ASCII white space is
// decoded.
std::size_t stop_length_at(std::string_view text, std::size_t pos, unsigned char byte_class) {
    if (!(byte_class & text_chars::may_stop)) return 0;
    if (static_cast<unsigned char>(text[pos]) < 0x80) return 1;
    return link_rules::token_stop_length_at(text, pos);
}

}  // namespace

void append_escaped_html(std::string& out, std::string_view text) {
    std::size_t plain_start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!(text_chars::byte_class(text[i]) & text_chars::escaped)) continue;
        out.append(text, plain_start, i - plain_start);
        out += entity_for(text[i]);
        plain_start = i + 1;
    }
    out.append(text, plain_start);
}

std::string escape_html(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_escaped_html(out, text);
    return out;
}

void append_inline(std::string& out, std::string_view text) { append_inline(out, text, InlineOptions{}); }

void append_inline(std::string& out, std::string_view text, const InlineOptions& options) {
    // Text that comes out as it is (no escape, no line feed, no link) is copied
    // in one piece whenever something else has to be written.
    std::size_t plain_start = 0;
    const auto end_plain_text = [&](std::size_t end) { out.append(text, plain_start, end - plain_start); };

    std::size_t pos = 0;
    while (pos < text.size()) {
        const unsigned char first_class = text_chars::byte_class(text[pos]);
        const std::size_t stop_length = stop_length_at(text, pos, first_class);
        if (stop_length != 0) {
            // White space other than the line feed stays as it is.
            if (text[pos] == '\n' || (first_class & text_chars::escaped)) {
                end_plain_text(pos);
                if (text[pos] == '\n')
                    out += "<br/>\n";
                else
                    out += entity_for(text[pos]);
                plain_start = pos + stop_length;
            }
            pos += stop_length;
            continue;
        }
        if (options.sections) {
            if (const auto reference = section_reference_at(text, pos, *options.sections)) {
                end_plain_text(pos);
                append_escaped_html(out, text.substr(pos, reference->word_start - pos));
                const std::size_t length = reference->end - reference->word_start;
                append_section_link(out, text.substr(reference->word_start, length), reference->anchor);
                pos = plain_start = reference->end;
                continue;
            }
        }
        // The run of token characters starting here, and what its bytes may hold.
        std::size_t run_end = pos + 1;
        unsigned char classes = first_class;
        while (run_end < text.size()) {
            const unsigned char byte_class = text_chars::byte_class(text[run_end]);
            if (stop_length_at(text, run_end, byte_class) != 0) break;
            classes |= byte_class;
            ++run_end;
        }
        if (classes & (text_chars::link_hint | text_chars::escaped)) {
            end_plain_text(pos);
            const std::string_view run = text.substr(pos, run_end - pos);
            if (classes & text_chars::link_hint)
                append_token_run(out, run, options);
            else
                append_escaped_html(out, run);
            plain_start = run_end;
        }
        pos = run_end;
    }
    end_plain_text(text.size());
}

std::string render_inline(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    append_inline(out, text);
    return out;
}

std::pair<std::string_view, std::string_view> split_link_tail(std::string_view token) {
    const link_rules::OpeningBrackets open = link_rules::opening_brackets_in(token);
    std::size_t core_end = token.size();
    while (core_end > 0 && link_rules::is_tail_char(token[core_end - 1], open)) --core_end;
    return {token.substr(0, core_end), token.substr(core_end)};
}

namespace {

bool is_version_or_decimal(std::string_view trimmed) {
    if (!trimmed.empty() && (trimmed.front() == 'v' || trimmed.front() == 'V')) trimmed.remove_prefix(1);
    const auto is_digit_or_dot = [](char c) { return text_chars::is_ascii_digit(c) || c == '.'; };
    return trimmed.find('.') != std::string_view::npos && std::all_of(trimmed.begin(), trimmed.end(), is_digit_or_dot);
}

bool is_valid_label(std::string_view label) {
    return !label.empty() && label.front() != '-' && label.back() != '-' &&
           std::all_of(label.begin(), label.end(), [](char c) { return text_chars::is_ascii_alnum(c) || c == '-'; });
}

bool is_top_label(std::string_view label) {
    return label.size() >= 2 && std::all_of(label.begin(), label.end(), text_chars::is_ascii_lower);
}

}  // namespace

bool is_link_domain(std::string_view core) { return is_link_domain(core, false); }

bool is_link_domain(std::string_view core, bool known_only) {
    constexpr auto npos = std::string_view::npos;
    if (core.find('@') != npos || core.find("://") != npos) return false;

    std::string_view trimmed = core;
    while (!trimmed.empty() && trimmed.front() == '/') trimmed.remove_prefix(1);
    while (!trimmed.empty() && trimmed.back() == '/') trimmed.remove_suffix(1);
    if (is_version_or_decimal(trimmed)) return false;
    if (trimmed.find('.') == npos) return false;

    const std::string_view host = trimmed.substr(0, trimmed.find('/'));
    const std::size_t first_dot = host.find('.');
    if (first_dot == npos) return false;
    const std::string_view first_label = host.substr(0, first_dot);
    const std::string_view last_label = host.substr(host.rfind('.') + 1);
    if (!is_top_label(last_label) || (known_only && !is_known_top_level_domain(last_label))) return false;
    if (std::none_of(first_label.begin(), first_label.end(), text_chars::is_ascii_letter)) return false;

    for (std::size_t label_start = 0; label_start <= host.size();) {
        const std::size_t dot = std::min(host.find('.', label_start), host.size());
        if (!is_valid_label(host.substr(label_start, dot - label_start))) return false;
        label_start = dot + 1;
    }
    return true;
}

}  // namespace vellumo::render
