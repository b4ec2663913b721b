/*
 * Builds the hostile inputs the pathological tests feed in: sources, sidecar YAML, render
 * settings, templates and byte strings, each grown to about a requested number of bytes. Most
 * generators return a struct that carries, beside the text, the counts or line numbers a test
 * checks its result against. The text helpers serve both the generators and the tests in finding
 * positions. AddressSpaceBudget lowers the soft address-space limit for its lifetime on Linux
 * without ASan, and does nothing otherwise.
 */
#include "hostile_inputs.hpp"

#include <algorithm>
#include <fstream>
#include <random>
#include <stdexcept>

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "vellumo/internal/file_io.hpp"
#include "vellumo/internal/text.hpp"

namespace vellumo::hostile {

// ---------------------------------------------------------------- text helpers

std::size_t count_of(std::string_view text, std::string_view needle) {
    // Counts matches that do not overlap, since each search resumes past the last match: "aaaa"
    // holds "aa" twice.
    std::size_t count = 0;
    for (std::size_t found = text.find(needle); found != std::string_view::npos;
         found = text.find(needle, found + needle.size()))
        ++count;
    return count;
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    // Searching resumes at `copied` in the input, so text produced by `to` is never matched again:
    // replacing "X" by "--" in "aXbX" gives "a--b--".
    for (std::size_t found = text.find(from); found != std::string_view::npos; found = text.find(from, copied)) {
        out.append(text, copied, found - copied);
        out += to;
        copied = found + from.size();
    }
    out.append(text, copied);
    return out;
}

// One plus the newlines before `offset`, which must not exceed the size. At the text's end it
// names the line that text appended next begins on: "a\nb\n" at offset 4 gives 3.
std::size_t line_number_at(std::string_view text, std::size_t offset) {
    return 1 +
           static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// Target and text go in unescaped.
std::string link_markup(std::string_view target, std::string_view text) {
    return "<a href=\"" + std::string(target) + "\" target=\"_blank\" rel=\"noopener noreferrer\">" +
           std::string(text) + "</a>";
}

// ---------------------------------------------------------------- TEXT sources

std::size_t long_word_line(std::size_t index) { return first_body_line + 2 + 2 * index; }

// At least two words, the last holding only `last_letters` letters. For 50,000 bytes of a one-byte
// letter, 50,000 / 10,002 gives 4 words: three of 10,000 letters, then the short one, on
// long_word_line(3).
LongWords long_words(std::size_t bytes, std::string_view letter, std::size_t last_letters) {
    LongWords out;
    const std::string word = repeated(letter, 10'000);
    out.words = std::max<std::size_t>(2, bytes / (word.size() + 2));
    std::string body = "1 Words\n\n";
    body.reserve(out.words * (word.size() + 2) + last_letters * letter.size());
    for (std::size_t i = 0; i + 1 < out.words; ++i) {
        body += word;
        body += "\n\n";
    }
    body += repeated(letter, last_letters);
    body += "\n";
    out.source = with_front_matter(body);
    out.last_line = long_word_line(out.words - 1);
    return out;
}

DottedLines dotted_lines(std::size_t bytes) {
    DottedLines out;
    const std::string ones = repeated("1.", 5'000);                                                // 10,000 characters
    const std::string digits = repeated("123456789.", 1'000);                                      // 10,000 characters
    const std::string nines(10'000, '9');                                                          // 10,000 characters
    const std::string heading_shaped = "Dotted heading below:\n" + repeated("1.", 4'998) + "1 x";  // 9,999 characters
    const std::string* kinds[] = {&ones, &digits, &nines, &heading_shaped};
    std::string body = "1 Dots\n\n";
    body.reserve(bytes + 20'000);
    // Cycles the four kinds until the body reaches `bytes`, recording each paragraph in order; the
    // last may overshoot by one paragraph, which the reserve's extra 20,000 covers.
    for (std::size_t i = 0; body.size() < bytes; ++i) {
        const std::string& text = *kinds[i % 4];
        body += text;
        body += "\n\n";
        out.paragraphs.push_back(text);
    }
    out.source = with_front_matter(body);
    return out;
}

std::string deep_number(std::size_t components, std::size_t last) {
    // All components are 1 but the last: deep_number(3, 5) is "1.1.5"; zero or one component gives
    // just `last`.
    if (components <= 1) return std::to_string(last);
    return "1" + repeated(".1", components - 2) + "." + std::to_string(last);
}

DeepSections deep_sections(std::size_t bytes, bool too_deep) {
    DeepSections out;
    std::string body;
    body.reserve(bytes + 1'000);
    // A chain of headings one level deeper each time, from "1" to 255 components.
    for (std::size_t k = 1; k <= 255; ++k) {
        body += deep_number(k, 1);
        body += " T\n\n";
    }
    out.sections = 255;
    // Dropping the final "0" leaves the 254 leading components with their dot, so each sibling
    // below differs only in its last number.
    const std::string prefix = deep_number(255, 0).substr(0, deep_number(255, 0).size() - 1);  // ends with "."
    for (std::size_t last = 2; body.size() < bytes; ++last) {
        body += prefix;
        body += std::to_string(last);
        // Even numbers get a trailing dot and odd ones do not, so both spellings of a heading
        // number appear.
        if (last % 2 == 0) body += '.';
        body += " T\n\n";
        ++out.sections;
    }
    out.source = with_front_matter(body);
    if (too_deep) {
        // Taken before the append, so it is the line of the 256-component heading.
        out.too_deep_line = line_number_at(out.source, out.source.size());
        out.source += deep_number(256, 1) + " Too deep\n\n";
    }
    return out;
}

BulletLists bullet_lists(std::size_t bytes, std::size_t units_per_list, std::string_view tail) {
    BulletLists out;
    out.units_per_list = units_per_list;
    std::string body = "1 Lists\n\n";
    body.reserve(bytes + 1'000);
    // Runs at least once, so even a budget of 0 yields one list; each unit adds six items over
    // three depths.
    while (body.size() < bytes || out.lists == 0) {
        for (std::size_t u = 0; u < units_per_list; ++u) {
            const std::string n = std::to_string(u);
            body += "- a" + n + "\n  - b" + n + "\n    - c" + n + "\n    - d" + n + "\n  - e" + n + "\n- f" + n + "\n";
        }
        body += "Between lists.\n";
        ++out.lists;
    }
    out.source = with_front_matter(body);
    // The line `tail` begins on, whatever the caller passes.
    out.tail_line = line_number_at(out.source, out.source.size());
    out.source += tail;
    return out;
}

ManySections many_sections(std::size_t bytes) {
    ManySections out;
    std::string body;
    body.reserve(bytes + 200);
    // Each top section n also gets a list section n.1 and a numbered-steps section n.2; there is
    // at least one.
    while (body.size() < bytes || out.top_sections == 0) {
        const std::string n = std::to_string(++out.top_sections);
        body += n + " Section " + n + "\n\nText of section " + n + ".\n\n";
        body += n + ".1 Items\n\n- item\n  - nested\n\n";
        body += n + ".2 Steps\n\n1) one\n2) two\n\n";
    }
    out.source = with_front_matter(body);
    return out;
}

std::string long_paragraph_line(std::size_t index) {
    std::string line;
    // Every tenth line from index 3 starts like a numbered heading, and every tenth from index 7
    // is indented.
    switch (index % 10) {
        case 3: line = "2. Looks like a heading but follows text " + std::to_string(index); break;
        case 7: line = "   indented continuation " + std::to_string(index); break;
        default: line = "Line " + std::to_string(index) + " mentions example.com and"; break;
    }
    while (line.size() < 95) line += " filler";
    return line + " end";
}

LongParagraph long_paragraph(std::size_t bytes) {
    LongParagraph out;
    out.lines = std::max<std::size_t>(2, bytes / 100);
    out.text.reserve(out.lines * 101);
    for (std::size_t i = 0; i < out.lines; ++i) {
        if (i > 0) out.text += '\n';
        out.text += long_paragraph_line(i);
    }
    // The lines are joined without a final newline, so the whole text forms one paragraph under a
    // single heading.
    out.source = with_front_matter("1 Long\n\n" + out.text + "\n");
    return out;
}

BrokenUtf8Source broken_utf8_source(std::size_t bytes) {
    BrokenUtf8Source out;
    out.source = many_sections(bytes).source;
    // The line the appended line of bytes that are not UTF-8 begins on.
    out.broken_line = line_number_at(out.source, out.source.size());
    out.source += "Broken bytes \xff\xfe here and \xc0\x80 there\n";
    return out;
}

// ---------------------------------------------------------------- sidecars

std::string injection_base_source() {
    // Two sections, "1" and "2", each with one paragraph.
    return with_front_matter("1 Target\n\nFirst paragraph.\n\n2 Other\n\nOther paragraph.\n");
}

// About 90 bytes per entry, and at least one.
std::size_t injection_count_for(std::size_t bytes) { return std::max<std::size_t>(1, bytes / 90); }

// Every entry targets section 1 and even entries get ids. "prepend" and "before_first" give each
// entry that selector; any other value cycles through no selector, after_block and
// after_paragraph.
std::string many_injections(std::size_t entries, std::string_view selectors) {
    std::string yaml = "injections:\n";
    yaml.reserve(entries * 100);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::string n = std::to_string(i);
        yaml += "  - type: paragraph\n";
        if (i % 2 == 0) yaml += "    id: \"e-" + n + "\"\n";
        yaml += "    text: \"Entry " + n + "\"\n";
        yaml += "    target: {section: \"1\"";
        if (selectors == "prepend") {
            yaml += ", prepend: true";
        } else if (selectors == "before_first") {
            yaml += ", before_paragraph: 0";
        } else if (i % 3 == 1) {
            yaml += ", after_block: " + n;  // the section holds 1 + i blocks
        } else if (i % 3 == 2) {
            yaml += ", after_paragraph: " + n;  // ... all of them paragraphs
        }
        yaml += "}\n";
    }
    return yaml;
}

ManyReclassify many_reclassify(std::size_t bytes) {
    ManyReclassify out;
    out.blocks = std::max<std::size_t>(1, bytes / 100);
    std::string body = "1 Blocks\n\n";
    out.sidecar = "reclassify:\n";
    for (std::size_t i = 0; i < out.blocks; ++i) {
        const std::string n = std::to_string(i);
        body += "Block " + n + ".\n\n";
        out.sidecar += "  - {type: note, target: {section: \"1\", start_block: " + n + ", end_block: " + n + "}}\n";
    }
    out.source = with_front_matter(body);
    return out;
}

// Written from the last section down, each entry going after the first list of section n.1, the
// list many_sections gives every top section.
std::string spread_injections(std::size_t top_sections) {
    std::string yaml = "injections:\n";
    yaml.reserve(top_sections * 80);
    for (std::size_t n = top_sections; n > 0; --n) {
        const std::string number = std::to_string(n);
        yaml += "  - {type: paragraph, text: \"Entry " + number + "\", target: {section: \"" + number +
                ".1\", after_list: 0}}\n";
    }
    return yaml;
}

namespace {
// Each entry reclassifies blocks 0 to 1 of section 1 as a note.
const std::string nesting_entry = "  - {type: note, target: {section: \"1\", start_block: 0, end_block: 1}}\n";
}  // namespace

NestedReclassify nested_reclassify(std::size_t bytes) {
    // About one level per entry plus the roughly 12 bytes of body block it brings, and at least
    // one.
    return nested_reclassify_levels(std::max<std::size_t>(1, bytes / (nesting_entry.size() + 12)));
}

NestedReclassify nested_reclassify_levels(std::size_t depth) {
    const std::string& entry = nesting_entry;
    NestedReclassify out;
    out.depth = depth;
    std::string body = "1 Nested\n\n";
    // depth + 1 blocks, numbered 0 to depth, under depth identical entries.
    for (std::size_t i = 0; i <= out.depth; ++i) body += "Block " + std::to_string(i) + ".\n\n";
    out.source = with_front_matter(body);
    out.sidecar = "reclassify:\n" + repeated(entry, out.depth);
    return out;
}

std::string missing_section_injections(std::size_t entries) {
    // Section "9" is none of injection_base_source's two sections.
    return "injections:\n" + repeated("  - {type: paragraph, text: x, target: {section: \"9\"}}\n", entries);
}

std::string alias_bomb(std::size_t bytes, std::size_t levels, std::string_view use) {
    std::string yaml = "laugh0: &laugh0 \"lol\"\n";
    // Each level is a list of ten aliases to the level below, so laughN expands to 10 to the power
    // N copies of "lol": four levels make laugh3 stand for 1,000.
    for (std::size_t level = 1; level < levels; ++level) {
        const std::string below = "*laugh" + std::to_string(level - 1);
        yaml += "laugh" + std::to_string(level) + ": &laugh" + std::to_string(level) + " [" + below;
        for (int i = 1; i < 10; ++i) yaml += ", " + below;
        yaml += "]\n";
    }
    yaml += use;
    const std::string comment = "# " + std::string(97, 'x') + "\n";
    while (yaml.size() + comment.size() <= bytes) yaml += comment;
    return yaml;
}

// ---------------------------------------------------------------- render

std::string component_name(std::size_t index) { return "comp-" + std::to_string(index); }

RenderSettings render_settings(std::size_t bytes) {
    RenderSettings out;
    // Each repeat is 14 characters, so bytes / 4 / 14 repeats make the title about a quarter of
    // the budget.
    out.outline_title = repeated("Outline-title ", bytes / 4 / 14) + "end";
    std::string text = "metadata:\n  title: Hostile\nrender:\n  outline:\n    title: \"" + out.outline_title + "\"\n";
    // A setting at a huge indent still applies to the current first-level key.
    text += std::string(bytes / 8, ' ') + "max_depth: 7\n";
    // A line of ideographic spaces is blank.
    text += repeated("\xe3\x80\x80", bytes / 40) + "\n";
    text += "  components:\n";
    // A second-level key made of colons only is empty, so "enabled" below it is ignored.
    text += "    " + std::string(bytes / 40, ':') + "\n      enabled: true\n";
    // The component entries fill about half the budget, alternating "false" and "off", the latter
    // with a CR before its line feed.
    const std::size_t end = text.size() + bytes / 2;
    while (text.size() < end) {
        text += "    " + component_name(out.components) + ":\n";
        text += out.components % 2 == 0 ? "      enabled: false\n" : "      enabled: off\r\n";
        ++out.components;
    }
    text += "injections:\n  - {type: note, target: {section: \"1\"}}\n";
    // A second render section follows, with a header value that is neither true nor false and the
    // last component listed above set to "on".
    text += "render:\n  header:\n    enabled: maybe\n  components:\n    " + component_name(out.components - 1) +
            ":\n      enabled: on\n";
    out.text = std::move(text);
    return out;
}

// Each repeat is 100 bytes, and there is at least one.
std::size_t placeholder_repeats_for(std::size_t bytes) { return std::max<std::size_t>(1, bytes / 100); }

std::string repeated_placeholder_template(std::string_view placeholder, std::size_t repeats) {
    std::string piece = "<i>" + std::string(placeholder) + "</i>";
    // Pads each piece to 99 characters plus its newline, so `placeholder` must be at most 92
    // bytes.
    piece += std::string(99 - piece.size(), '-') + "\n";
    return repeated(piece, repeats);
}

std::string bare_page_settings() {
    return "render:\n  header:\n    enabled: false\n  outline:\n    enabled: false\n  cover:\n    enabled: false\n";
}

// ---------------------------------------------------------------- bytes

std::string all_scalar_values(std::size_t bytes) {
    std::string out;
    out.reserve(bytes + 4);
    char32_t cp = 0;
    while (out.size() < bytes) {
        text::append_utf8(out, cp);
        ++cp;
        // Skips the surrogates U+D800 to U+DFFF and starts over at 0 after U+10FFFF; since whole
        // characters are appended, the result can pass `bytes` by up to three bytes, which the
        // reserve allows.
        if (cp == 0xD800) cp = 0xE000;
        if (cp > 0x10FFFF) cp = 0;
    }
    return out;
}

std::string random_bytes(std::size_t bytes) {
    // A fixed seed gives the same bytes on every run; each byte is the low eight bits of one draw.
    std::mt19937_64 random(20260419);
    std::string out(bytes, '\0');
    for (char& c : out) c = static_cast<char>(random() & 0xFF);
    return out;
}

// ---------------------------------------------------------------- memory

#if defined(__linux__) && !defined(VELLUMO_UNDER_ASAN)

AddressSpaceBudget::AddressSpaceBudget(std::size_t bytes) {
    // The first field of /proc/self/statm is the size of the address space in pages.
    std::ifstream statm("/proc/self/statm");
    unsigned long long pages = 0;
    // When the size cannot be read, the limit is left unchanged and the destructor does nothing.
    if (!(statm >> pages)) return;
    const auto page_size = static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0) return;
    // The current address space plus the budget: 50,000 pages of 4,096 bytes with a 64 MiB budget
    // caps at 204,800,000 + 67,108,864 bytes.
    const unsigned long long cap = pages * page_size + bytes;
    // A soft limit already at or below the cap is kept, and nothing is restored later.
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur <= cap) return;
    previous_ = limit.rlim_cur;
    limit.rlim_cur = cap;
    // Only the soft limit changes; if setrlimit fails, lowered_ stays false and the destructor
    // restores nothing.
    lowered_ = setrlimit(RLIMIT_AS, &limit) == 0;
}

AddressSpaceBudget::~AddressSpaceBudget() {
    if (!lowered_) return;
    rlimit limit{};
    // Reads the limit again so the hard limit set then is kept while the soft limit goes back to
    // its saved value.
    if (getrlimit(RLIMIT_AS, &limit) != 0) return;
    limit.rlim_cur = previous_;
    (void)setrlimit(RLIMIT_AS, &limit);
}

#else

AddressSpaceBudget::AddressSpaceBudget(std::size_t) {}
AddressSpaceBudget::~AddressSpaceBudget() = default;

#endif

}  // namespace vellumo::hostile
