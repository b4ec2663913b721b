// The lints of running text: a wrapped paragraph whose first line turns bold,
// dotted words that become links to no real domain, and mail addresses of
// which only the domain is linked.

#include <algorithm>
#include <cctype>
#include <string>

#include "domain_link_runs.hpp"
#include "public_suffix.hpp"
#include "text_positions.hpp"
#include "tree_walk.hpp"
#include "vellumo/check.hpp"

namespace vellumo::check {

namespace {

// U+2060 WORD JOINER: after a dot it keeps a dotted word from becoming a link.
constexpr std::string_view word_joiner = "\u2060";

// With no line feed, find returns npos and substr keeps the whole text; for "ab\ncd" the result is
// "ab".
std::string_view first_line(std::string_view text) { return text.substr(0, text.find('\n')); }

bool ends_a_sentence(std::string_view line) {
    // Closing brackets and quotes are peeled from the end first, so "done.)" still ends a sentence
    // once ")" is gone.
    while (!line.empty() && std::string_view(")]\"'").find(line.back()) != std::string_view::npos)
        line.remove_suffix(1);
    // A closing quotation mark (U+2019, U+201D, U+00BB) may follow the punctuation too.
    for (const std::string_view quote : {"\u2019", "\u201D", "\u00BB"})
        if (line.ends_with(quote)) line.remove_suffix(quote.size());
    // An empty line, or one emptied by the peeling, never ends a sentence.
    return !line.empty() && std::string_view(".!?:;").find(line.back()) != std::string_view::npos;
}

bool starts_in_lower_case(std::string_view line) {
    // The cast to unsigned char keeps bytes above 0x7F from reaching std::islower as negative
    // values.
    return !line.empty() && std::islower(static_cast<unsigned char>(line.front()));
}

// "1. Step": digits, a dot, a space and more.
bool looks_numbered(std::string_view line) {
    std::size_t digits = 0;
    while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
    // The line must go on after ". ": "12. Go" passes with 2 digits and size 6 > 4, while "12. "
    // alone fails.
    return digits > 0 && line.substr(digits).starts_with(". ") && line.size() > digits + 2;
}

// A text without line feeds counts as one line, and a trailing feed adds an empty last line to the
// count.
std::size_t line_count(std::string_view text) { return static_cast<std::size_t>(std::ranges::count(text, '\n')) + 1; }

// Whether the renderer shows the first line of `text` in bold although the
// writer meant one paragraph or a list.
bool reads_as_wrapped(std::string_view text) {
    const std::size_t feed = text.find('\n');
    // A one-line text has no first line that could turn bold.
    if (feed == std::string_view::npos) return false;
    const std::string_view second = first_line(text.substr(feed + 1));
    // First test: the first line breaks off mid-sentence and the second goes on in lower case, as
    // in "see the\nmanual".
    if (!ends_a_sentence(first_line(text)) && starts_in_lower_case(second)) return true;
    // Second test: any later line, not only the second, that looks like "1. Step" marks a list
    // written as one paragraph.
    for (std::string_view rest = text.substr(feed + 1);;) {
        if (looks_numbered(first_line(rest))) return true;
        const std::size_t next = rest.find('\n');
        if (next == std::string_view::npos) return false;
        rest.remove_prefix(next + 1);
    }
}

// With no dot, rfind gives npos and npos + 1 wraps to 0, so the whole host is returned.
std::string_view last_label(std::string_view host) { return host.substr(host.rfind('.') + 1); }

// Holds the state shared by one lint_paragraphs run: the inputs, the line index of the source, the
// inline options and joined flag taken from the render settings, and the vector that findings are
// appended to.
struct ParagraphLinter {
    const LintInputs& inputs;
    const LineIndex& lines;
    render::InlineOptions options;
    bool joined;
    std::vector<Diagnostic>& out;

    Diagnostic at(std::string_view part, Severity severity, std::string code, std::string message,
                  std::string hint) const {
        // part must be a view into inputs.source, which the line index turns into the start
        // position; the end is left unknown.
        return {inputs.source_file, lines.of(part),     std::nullopt,   severity,
                std::move(code),    std::move(message), std::move(hint)};
    }

    void bold_first_line(std::string_view text) const {
        // When the render settings join paragraph lines, no first line is shown in bold, so this
        // lint stays silent.
        if (joined || !reads_as_wrapped(text)) return;
        out.push_back(
            at(text, Severity::warning, "bold-first-line",
               "the first line of this " + std::to_string(line_count(text)) + "-line paragraph is shown in bold",
               "join the lines into one line, or write list items as \"1)\" lines"));
    }

    void bare_links(std::string_view text) const {
        // searched carries over between the links of one text, so each link's text is looked for
        // after the previous one and a repeated word maps to its next occurrence.
        std::size_t searched = 0;
        for_each_domain_link(text, options, [&](const RenderedLink& link) { bare_link(text, link, searched); });
    }

    // One link of `text`; `searched` is where the text after the links before it starts.
    void bare_link(std::string_view text, const RenderedLink& link, std::size_t& searched) const {
        if (!link.href.starts_with("https://") || link.text.starts_with("http")) return;
        const std::size_t found = text.find(link.text, searched);
        // If the link text is not found verbatim in the source text, the whole text serves as the
        // diagnostic's place.
        const std::string_view word = found == std::string_view::npos ? text : text.substr(found, link.text.size());
        if (found != std::string_view::npos) searched = found + link.text.size();
        const std::string_view host = link.href.substr(8);
        if (found != std::string_view::npos && found > 0 && text[found - 1] == '@') {
            const std::string shown(link.text);
            out.push_back(at(word, Severity::warning, "mail-domain-only",
                             "only the domain " + shown + " of this mail address becomes a link",
                             "write the address as mailto:" + std::string(mail_address_before(text, found)) + shown +
                                 ", or turn on \"links: mail: yes\" in the render settings"));
        } else if (!render::is_known_top_level_domain(last_label(host.substr(0, host.find('/'))))) {
            const std::string shown(link.text);
            // The hint puts the WORD JOINER right after the first dot of the shown text, so "a.b"
            // becomes "a." plus the joiner plus "b".
            const std::size_t dot = shown.find('.');
            out.push_back(at(word, Severity::warning, "link-not-a-domain",
                             "\"" + shown + "\" becomes a link to https://" + std::string(host) + ", but ." +
                                 std::string(last_label(host.substr(0, host.find('/')))) + " is no top-level domain",
                             "write a WORD JOINER (U+2060) after the dot, \"" + shown.substr(0, dot + 1) +
                                 std::string(word_joiner) + shown.substr(dot + 1) +
                                 "\", or turn on \"links: domains: known\" in the render settings"));
        }
    }

    // The user part of the address whose domain starts at `domain_start`.
    static std::string_view mail_address_before(std::string_view text, std::size_t domain_start) {
        std::size_t start = domain_start - 1;
        while (start > 0 && !std::isspace(static_cast<unsigned char>(text[start - 1]))) --start;
        return text.substr(start, domain_start - start);
    }
};

}  // namespace

std::vector<Diagnostic> lint_paragraphs(const LintInputs& inputs) {
    std::vector<Diagnostic> out;
    // Without a BASE tree, because the source failed, there is no text to lint.
    if (!inputs.base) return out;
    const LineIndex lines(inputs.source);
    render::InlineOptions options;
    bool joined = false;
    // Without render settings the InlineOptions defaults stand and paragraphs count as not joined.
    if (inputs.render_inputs) {
        options.known_domains_only = inputs.render_inputs->config.links.domains == render::DomainLinks::known;
        options.whole_mail_addresses = inputs.render_inputs->config.links.mail;
        joined = inputs.render_inputs->config.paragraphs.joined;
    }
    const ParagraphLinter linter{inputs, lines, options, joined, out};
    // The lambda takes itself as a parameter so it can recurse into nested item lists; items get
    // only the link lints, not bold-first-line.
    const auto lint_items = [&](const ast::ItemList& items, const auto& self) -> void {
        for (const ast::ListItemNode& item : items) {
            linter.bare_links(item.text.view());
            self(item.children, self);
        }
    };
    // Paragraphs get both lints, lists get the link lints through their items, and every other
    // node kind is skipped.
    for_each_node(*inputs.base, [&](const ast::Node& node) {
        if (const auto* paragraph = node.get_if<ast::Paragraph>()) {
            linter.bold_first_line(paragraph->text.view());
            linter.bare_links(paragraph->text.view());
        } else if (const auto* bullets = node.get_if<ast::BulletList>()) {
            lint_items(bullets->items, lint_items);
        } else if (const auto* ordered = node.get_if<ast::OrderedList>()) {
            lint_items(ordered->items, lint_items);
        }
    });
    return out;
}

}  // namespace vellumo::check
