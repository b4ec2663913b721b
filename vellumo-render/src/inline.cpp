#include "inline.hpp"

#include <algorithm>
#include <array>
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

// Whether `text` holds a character that escaping replaces.
bool needs_escaping(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return text_chars::byte_class(c) & text_chars::escaped; });
}

void append_link(std::string& out, std::string_view target_prefix, std::string_view core) {
    constexpr std::string_view open = "<a href=\"";
    constexpr std::string_view middle = "\" target=\"_blank\" rel=\"noopener noreferrer\">";
    constexpr std::string_view close = "</a>";
    if (needs_escaping(core)) {
        out += open;
        out += target_prefix;
        const std::size_t escaped_start = out.size();
        append_escaped_html(out, core);
        const std::size_t escaped_length = out.size() - escaped_start;
        out += middle;
        out.append(out, escaped_start, escaped_length);  // the same escaped core as link text
        out += close;
        return;
    }
    // The usual link: its pieces are known, so the markup is written in one
    // step. The size comes from here, not from the callback's argument: g++ 12
    // passes the grown capacity there when the string grows.
    const std::size_t start = out.size();
    const std::size_t end = start + open.size() + target_prefix.size() + middle.size() + 2 * core.size() + close.size();
    out.resize_and_overwrite(end, [&](char* data, std::size_t) {
        char* next = data + start;
        // An empty piece (no target prefix) may have no data at all, which memcpy must not see.
        const auto put = [&next](std::string_view piece) { next = std::copy(piece.begin(), piece.end(), next); };
        put(open);
        put(target_prefix);
        put(core);
        put(middle);
        put(core);
        put(close);
        return end;
    });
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

// One run of token characters that may hold a link (a ":", or a "." before a
// lowercase letter): plain text up to the first link start, then the link and
// its tail. Every token inside the run ends at the run's end. The rule tries
// the run's first position first, so a word that is a link as a whole (the
// usual case) needs no search through the rest of it.
void append_token_run(std::string& out, std::string_view run, const InlineOptions& options) {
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
    if (offset != 0) append_escaped_html(out, run.substr(0, offset));
    append_link(out, has_scheme ? std::string_view() : std::string_view("https://"), core);
    if (!tail.empty()) append_escaped_html(out, tail);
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
    // Every reference begins with a bracket, "S", "s" or the first byte of "§".
    if (pos >= text.size()) return std::nullopt;
    if (const char first = text[pos]; first != '(' && first != '[' && first != 'S' && first != 's' && first != '\xC2')
        return std::nullopt;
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

// Writes running text in one pass over its bytes. Only a few bytes change
// the output: a line feed, an escaped character, and a ":" or a "." before a
// lowercase letter, where the link rules may apply; every other byte is copied
// later in one piece with its neighbours. Where the run of token characters
// around such a byte begins is found when it is needed, from the byte back to
// the last stop. A run that needs the link rules takes back what was written of
// it (an escape) and goes to them whole. With section references, every stop is
// looked at, as a reference may begin after it.
class RunningText {
public:
    RunningText(std::string& out, std::string_view text, const InlineOptions& options)
        : out_(out), text_(text), options_(options) {}

    void write() {
        const char* const data = text_.data();
        const std::size_t size = text_.size();
        const unsigned char wanted = text_chars::line_feed | text_chars::escaped | text_chars::link_hint |
                                     (options_.sections ? text_chars::may_stop : 0);
        std::size_t pos = start_run(0);
        while (true) {
            pos = skip_plain(data, pos, size, wanted);
            if (pos == size) break;
            const unsigned char byte_class = text_chars::byte_class(data[pos]);
            if (const std::size_t stop_length = stop_length_at(text_, pos, byte_class))
                pos = write_stop(pos, stop_length);
            else if (byte_class & text_chars::escaped)
                pos = write_escaped(pos);
            else if ((byte_class & text_chars::link_hint) && starts_link_search(pos))
                pos = write_link_run(pos);
            else
                ++pos;
        }
        write_plain_until(size);
    }

private:
    static constexpr std::size_t none = std::string_view::npos;

    void write_plain_until(std::size_t end) {
        out_.append(text_.data() + plain_start_, end - plain_start_);
        plain_start_ = end;
    }

    // A ":" anywhere, or a "." before a lowercase letter (a bare domain's last
    // label follows a dot): a run without either holds no link.
    bool starts_link_search(std::size_t pos) const {
        return text_[pos] == ':' || (pos + 1 < text_.size() && text_chars::is_ascii_lower(text_[pos + 1]));
    }

    // The first byte at or after `pos` with a class in `wanted`, or `size`.
    // Most bytes have none, so they are tested four at a time.
    static std::size_t skip_plain(const char* data, std::size_t pos, std::size_t size, unsigned char wanted) {
        const auto byte_class = [data](std::size_t at) { return text_chars::byte_class(data[at]); };
        while (pos + 4 <= size &&
               ((byte_class(pos) | byte_class(pos + 1) | byte_class(pos + 2) | byte_class(pos + 3)) & wanted) == 0)
            pos += 4;
        while (pos < size && (byte_class(pos) & wanted) == 0) ++pos;
        return pos;
    }

    // A new run of token characters begins at `pos`; a section reference may
    // stand there (never at a stop, which none of its words begins with).
    // Returns where the scan goes on.
    std::size_t start_run(std::size_t pos) {
        run_start_ = checked_ = pos;
        run_out_ = none;
        if (options_.sections) write_section_references();
        return run_start_;
    }

    // Brings the run's start up to date for the byte at `pos` (not a stop): the
    // end of the last stop after the bytes already looked at, if there is one.
    void find_run_start(std::size_t pos) {
        for (std::size_t at = pos; at > checked_; --at) {
            const unsigned char byte_class = text_chars::byte_class(text_[at - 1]);
            if (const std::size_t stop_length = stop_length_at(text_, at - 1, byte_class)) {
                run_start_ = at - 1 + stop_length;
                run_out_ = none;
                break;
            }
        }
        checked_ = pos;
    }

    void write_section_references() {
        while (const auto reference = section_reference_at(text_, run_start_, *options_.sections)) {
            write_plain_until(run_start_);
            append_escaped_html(out_, text_.substr(run_start_, reference->word_start - run_start_));
            const std::size_t length = reference->end - reference->word_start;
            append_section_link(out_, text_.substr(reference->word_start, length), reference->anchor);
            run_start_ = checked_ = plain_start_ = reference->end;
        }
    }

    // White space other than the line feed stays as it is.
    std::size_t write_stop(std::size_t pos, std::size_t length) {
        const char c = text_[pos];
        if (c == '\n' || (text_chars::byte_class(c) & text_chars::escaped)) {
            write_plain_until(pos);
            out_ += c == '\n' ? std::string_view("<br/>\n") : entity_for(c);
            plain_start_ = pos + length;
        }
        return start_run(pos + length);
    }

    // "&" or "{" inside a run; where the run began in `out_` is kept in case the
    // run goes to the link rules after all.
    std::size_t write_escaped(std::size_t pos) {
        find_run_start(pos);
        if (run_out_ == none) run_out_ = out_.size() + (run_start_ - plain_start_);
        write_plain_until(pos);
        out_ += entity_for(text_[pos]);
        plain_start_ = pos + 1;
        return pos + 1;
    }

    std::size_t write_link_run(std::size_t pos) {
        find_run_start(pos);
        const std::string_view text = text_;
        std::size_t run_end = pos + 1;
        for (; run_end < text.size(); ++run_end) {
            const unsigned char byte_class = text_chars::byte_class(text[run_end]);
            if ((byte_class & text_chars::may_stop) && stop_length_at(text, run_end, byte_class) != 0) break;
        }
        if (run_out_ == none)
            write_plain_until(run_start_);
        else
            out_.resize(run_out_);
        append_token_run(out_, text_.substr(run_start_, run_end - run_start_), options_);
        // The next run begins after the stop at `run_end`, which is looked at
        // from there.
        plain_start_ = run_start_ = checked_ = run_end;
        run_out_ = none;
        return run_end;
    }

    std::string& out_;
    std::string_view text_;
    const InlineOptions& options_;
    std::size_t plain_start_ = 0;  // the first byte not written yet
    std::size_t run_start_ = 0;    // the first byte of the current run of token characters
    std::size_t checked_ = 0;      // bytes before this are accounted for in `run_start_`
    std::size_t run_out_ = none;   // the size of `out_` at `run_start_`, once an escape inside the run is written
};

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
    out.reserve(out.size() + text.size() + text.size() / 8);
    RunningText(out, text, options).write();
}

std::string render_inline(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    append_inline(out, text);
    return out;
}

std::pair<std::string_view, std::string_view> split_link_tail(std::string_view token) {
    // Which opening brackets the token holds matters only once a closing one
    // is reached, so most tokens are never searched for them.
    link_rules::OpeningBrackets open;
    bool brackets_known = false;
    std::size_t core_end = token.size();
    for (; core_end > 0; --core_end) {
        const char last = token[core_end - 1];
        if (!brackets_known && (last == ')' || last == ']' || last == '}')) {
            open = link_rules::opening_brackets_in(token);
            brackets_known = true;
        }
        if (!link_rules::is_tail_char(last, open)) break;
    }
    return {token.substr(0, core_end), token.substr(core_end)};
}

bool is_link_domain(std::string_view core) { return is_link_domain(core, false); }

namespace {

// What the domain rule needs to know about a byte of a host, as bit flags.
enum HostClass : unsigned char {
    lower = 1,  // a to z
    upper = 2,  // A to Z
    digit = 4,  // 0 to 9
    dash = 8,   // -
    dot = 16,   // .
};

constexpr std::array<unsigned char, 256> host_classes = [] {
    std::array<unsigned char, 256> classes{};
    for (unsigned char c = 'a'; c <= 'z'; ++c) classes[c] = lower;
    for (unsigned char c = 'A'; c <= 'Z'; ++c) classes[c] = upper;
    for (unsigned char c = '0'; c <= '9'; ++c) classes[c] = digit;
    classes['-'] = dash;
    classes['.'] = dot;
    return classes;
}();

}  // namespace

// The domain rule: no "@" and no "://" anywhere; leading and trailing "/"
// trimmed, the host runs to the first "/" and holds at least one dot; every
// label is letters, digits and "-", not empty and without "-" at an edge; the
// first label holds a letter; the last is two or more lowercase letters (with
// `known_only`, a known top-level domain). A version or decimal number ("v1.2",
// "2026.04.19") is no domain, which the last label's letters already ensure.
// The last label is tested first, as most dotted words fail there; then the
// labels before it are read once, one table look-up a byte.
bool is_link_domain(std::string_view core, bool known_only) {
    std::size_t host_start = 0;
    while (host_start < core.size() && core[host_start] == '/') ++host_start;
    const std::size_t host_end = std::min(core.find('/', host_start), core.size());
    std::size_t last_label = host_end;
    while (last_label > host_start && text_chars::is_ascii_lower(core[last_label - 1])) --last_label;
    if (host_end - last_label < 2 || last_label == host_start || core[last_label - 1] != '.') return false;

    std::size_t label_start = host_start;
    unsigned char label_classes = 0;  // of the bytes of the current label
    bool first_label = true;
    for (std::size_t pos = host_start; pos < last_label; ++pos) {
        const unsigned char host_class = host_classes[static_cast<unsigned char>(core[pos])];
        if (host_class & (lower | upper | digit | dash)) {
            label_classes |= host_class;
            continue;
        }
        if (host_class != dot) return false;
        if (pos == label_start || core[label_start] == '-' || core[pos - 1] == '-') return false;
        if (first_label && !(label_classes & (lower | upper))) return false;
        first_label = false;
        label_start = pos + 1;
        label_classes = 0;
    }
    if (known_only && !link_rules::is_known_lowercase_top_level_domain(core.substr(last_label, host_end - last_label)))
        return false;
    // Past the host ("/" and a path): neither "@" nor "://".
    const std::string_view path = core.substr(host_end);
    return path.empty() || (path.find('@') == std::string_view::npos && path.find("://") == std::string_view::npos);
}

}  // namespace vellumo::render
