// Patterns: the PCRE2 wrapper, white space as Unicode White_Space, and the six patterns.

#include "patterns.hpp"

#include <algorithm>
#include <utility>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "vellumo/internal/messages.hpp"

namespace vellumo::parser {

// The compiled pattern (the PCRE2 wrapper).

namespace {

// The JIT runs on its own stack. A repeated group such as the heading
// pattern's "(?:\.\d+)*" needs about 100 KiB for the longest allowed line
// (10,000 characters), far beyond the engine's 32 KiB default.
constexpr std::size_t jit_stack_start = std::size_t{32} * 1024;
constexpr std::size_t jit_stack_max = std::size_t{1024} * 1024;

std::string engine_message(int code) {
    std::array<PCRE2_UCHAR, 256> buffer{};
    const int length = pcre2_get_error_message(code, buffer.data(), buffer.size());
    if (length < 0) return messages::fill(messages::source::engine_error, code);
    return std::string(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(length));
}

struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct MatchContextDeleter {
    void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};
struct CompileContextDeleter {
    void operator()(pcre2_compile_context* context) const { pcre2_compile_context_free(context); }
};
struct JitStackDeleter {
    void operator()(pcre2_jit_stack* stack) const { pcre2_jit_stack_free(stack); }
};

// The engine's white-space classes ("\s" and "\h", and the POSIX classes
// [:space:] and [:blank:], with Unicode classes on) also accept U+180E
// MONGOLIAN VOWEL SEPARATOR, which has not been white space since Unicode 6.3.
// White space is exactly the Unicode White_Space property, the set that
// trimming and the blank-line test use, so the engine gets those classes
// spelled out as explicit characters.
struct CodePointRange {
    char32_t first;
    char32_t last;
};

constexpr std::array<CodePointRange, 10> white_space_ranges{{
    {0x09, 0x0D},
    {0x20, 0x20},
    {0x85, 0x85},
    {0xA0, 0xA0},
    {0x1680, 0x1680},
    {0x2000, 0x200A},
    {0x2028, 0x2029},
    {0x202F, 0x202F},
    {0x205F, 0x205F},
    {0x3000, 0x3000},
}};

// White space without the vertical characters (line feed, vertical tab, form
// feed, carriage return, U+0085, U+2028, U+2029).
constexpr std::array<CodePointRange, 8> horizontal_white_space_ranges{{
    {0x09, 0x09},
    {0x20, 0x20},
    {0xA0, 0xA0},
    {0x1680, 0x1680},
    {0x2000, 0x200A},
    {0x202F, 0x202F},
    {0x205F, 0x205F},
    {0x3000, 0x3000},
}};

constexpr char32_t last_code_point = 0x10FFFF;

// "\x{...}" in lowercase hexadecimal: the same character in every option
// setting, extended mode included, and inside a negated class.
void append_code_point(std::string& out, char32_t cp) {
    constexpr std::string_view hex_digits = "0123456789abcdef";
    std::string digits;
    do {
        digits.insert(digits.begin(), hex_digits[cp % 16]);
        cp /= 16;
    } while (cp != 0);
    out += "\\x{" + digits + "}";
}

// Class items (the text between "[" and "]") holding the sorted ranges, or,
// when `complement` is set, every other code point.
template <std::size_t N>
std::string class_items(const std::array<CodePointRange, N>& ranges, bool complement) {
    std::string items;
    const auto append_range = [&items](char32_t first, char32_t last) {
        append_code_point(items, first);
        if (last == first) return;
        items += '-';
        append_code_point(items, last);
    };
    if (!complement) {
        for (const auto& range : ranges) append_range(range.first, range.last);
        return items;
    }
    char32_t next = 0;
    for (const auto& range : ranges) {
        if (range.first > next) append_range(next, range.first - 1);
        next = range.last + 1;
    }
    if (next <= last_code_point) append_range(next, last_code_point);
    return items;
}

// The class items that replace each white-space class.
class WhiteSpaceItems {
public:
    // For the escape letter after a backslash ("s", "S", "h", "H"); nullptr
    // for every other escape.
    const std::string* for_escape(char letter) const {
        switch (letter) {
            case 's': return &space_;
            case 'S': return &not_space_;
            case 'h': return &blank_;
            case 'H': return &not_blank_;
            default: return nullptr;
        }
    }

    // For a POSIX class at the start of `rest`, setting `length` to its length
    // in bytes; nullptr when `rest` does not start with one of the four.
    const std::string* for_posix_class(std::string_view rest, std::size_t& length) const {
        const std::array<std::pair<std::string_view, const std::string*>, 4> names{{
            {"[:space:]", &space_},
            {"[:^space:]", &not_space_},
            {"[:blank:]", &blank_},
            {"[:^blank:]", &not_blank_},
        }};
        for (const auto& [name, items] : names) {
            if (rest.starts_with(name)) {
                length = name.size();
                return items;
            }
        }
        return nullptr;
    }

private:
    std::string space_ = class_items(white_space_ranges, false);
    std::string not_space_ = class_items(white_space_ranges, true);
    std::string blank_ = class_items(horizontal_white_space_ranges, false);
    std::string not_blank_ = class_items(horizontal_white_space_ranges, true);
};

// Copies the escape sequence whose backslash is at `pos` and moves `pos` past
// it. "\Q" quotes everything up to "\E" (or the end), and "\c" takes the next
// character whatever it is (so "\c[" opens no class). Every other escape is
// the backslash and one byte: the braces of "\x{...}", "\p{...}" and the like
// hold no backslash and no bracket, so they are copied as ordinary text.
void copy_escape(std::string_view text, std::size_t& pos, std::string& out) {
    const std::size_t start = pos;
    pos = std::min(pos + 2, text.size());
    const char letter = pos - start == 2 ? text[start + 1] : '\0';
    if (letter == 'Q') {
        const std::size_t end = text.find("\\E", pos);
        pos = end == std::string_view::npos ? text.size() : end + 2;
    } else if (letter == 'c' && pos < text.size()) {
        ++pos;
    }
    out.append(text.substr(start, pos - start));
}

// Copies the character class whose "[" is at `pos` and moves `pos` past its
// closing "]", replacing the white-space classes inside it by their items.
// After "[" and an optional "^", a "]" is a literal; the first other "]"
// closes the class, and a "[" inside it is a literal unless it starts a POSIX
// class.
void copy_class(std::string_view text, std::size_t& pos, std::string& out, const WhiteSpaceItems& items) {
    out += text[pos++];
    if (pos < text.size() && text[pos] == '^') out += text[pos++];
    if (pos < text.size() && text[pos] == ']') out += text[pos++];
    while (pos < text.size() && text[pos] != ']') {
        std::size_t posix_length = 0;
        if (text[pos] == '\\') {
            const std::string* replacement = pos + 1 < text.size() ? items.for_escape(text[pos + 1]) : nullptr;
            if (replacement) {
                out += *replacement;
                pos += 2;
            } else {
                copy_escape(text, pos, out);
            }
        } else if (const std::string* replacement = items.for_posix_class(text.substr(pos), posix_length)) {
            out += *replacement;
            pos += posix_length;
        } else {
            out += text[pos++];
        }
    }
    if (pos < text.size()) out += text[pos++];
}

}  // namespace

std::string engine_pattern_text(std::string_view text) {
    const WhiteSpaceItems items;
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == '\\') {
            const char letter = pos + 1 < text.size() ? text[pos + 1] : '\0';
            if (const std::string* replacement = items.for_escape(letter)) {
                // Outside a class the escape becomes a class of its own.
                out += '[';
                out += *replacement;
                out += ']';
                pos += 2;
            } else {
                copy_escape(text, pos, out);
            }
        } else if (text[pos] == '[') {
            copy_class(text, pos, out, items);
        } else if (text.substr(pos).starts_with("(?#")) {
            // A comment runs to the first ")" and is copied unchanged.
            const std::size_t end = text.find(')', pos);
            const std::size_t stop = end == std::string_view::npos ? text.size() : end + 1;
            out.append(text.substr(pos, stop - pos));
            pos = stop;
        } else {
            out += text[pos++];
        }
    }
    return out;
}

struct Pattern::Engine {
    std::string name;
    std::unique_ptr<pcre2_code, CodeDeleter> code;
    std::unique_ptr<pcre2_match_context, MatchContextDeleter> context;
    std::unique_ptr<pcre2_jit_stack, JitStackDeleter> jit_stack;
    bool jit_compiled = false;
    // Scratch space written by every match.
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> data;
};

Pattern::Pattern(std::unique_ptr<Engine> engine) : engine_(std::move(engine)) {}
Pattern::Pattern(Pattern&&) noexcept = default;
Pattern& Pattern::operator=(Pattern&&) noexcept = default;
Pattern::~Pattern() = default;

Result<Pattern> Pattern::compile(std::string name, std::string_view text, PatternOptions options) {
    auto engine = std::make_unique<Engine>();
    engine->name = std::move(name);

    // Lines never hold a line feed, so these only pin down what "." and "$"
    // mean whatever defaults the library was built with.
    std::unique_ptr<pcre2_compile_context, CompileContextDeleter> compile_context(
        pcre2_compile_context_create(nullptr));
    if (!compile_context) return fail(engine_message(PCRE2_ERROR_NOMEMORY));
    pcre2_set_newline(compile_context.get(), PCRE2_NEWLINE_LF);

    const std::string engine_text = engine_pattern_text(text);
    int error_code = 0;
    PCRE2_SIZE error_offset = 0;
    engine->code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(engine_text.data()), engine_text.size(),
                                     PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY, &error_code, &error_offset,
                                     compile_context.get()));
    if (!engine->code) return fail(engine_message(error_code));

    std::uint32_t capture_count = 0;
    pcre2_pattern_info(engine->code.get(), PCRE2_INFO_CAPTURECOUNT, &capture_count);
    if (capture_count > PatternMatch::max_groups)
        return fail(ErrorKind::unclassified,
                    messages::fill(messages::source::too_many_groups, PatternMatch::max_groups));

    engine->context.reset(pcre2_match_context_create(nullptr));
    engine->data.reset(pcre2_match_data_create_from_pattern(engine->code.get(), nullptr));
    if (!engine->context || !engine->data) return fail(engine_message(PCRE2_ERROR_NOMEMORY));
    if (options.match_limit != 0) pcre2_set_match_limit(engine->context.get(), options.match_limit);

    // Without JIT support the interpreter runs the same pattern, only slower.
    if (pcre2_jit_compile(engine->code.get(), PCRE2_JIT_COMPLETE) == 0) {
        engine->jit_compiled = true;
        engine->jit_stack.reset(pcre2_jit_stack_create(jit_stack_start, jit_stack_max, nullptr));
        if (engine->jit_stack) pcre2_jit_stack_assign(engine->context.get(), nullptr, engine->jit_stack.get());
    }
    return Pattern(std::move(engine));
}

Result<std::optional<PatternMatch>> Pattern::match(std::string_view subject) const {
    // An empty view may carry no pointer, which the engine refuses.
    const auto* bytes = reinterpret_cast<PCRE2_SPTR>(subject.empty() ? "" : subject.data());
    // The subject is valid UTF-8, so the JIT's fast path, which skips the
    // engine's input checks, gives the same result.
    const int result = engine_->jit_compiled
                           ? pcre2_jit_match(engine_->code.get(), bytes, subject.size(), 0, 0, engine_->data.get(),
                                             engine_->context.get())
                           : pcre2_match(engine_->code.get(), bytes, subject.size(), 0, PCRE2_NO_UTF_CHECK,
                                         engine_->data.get(), engine_->context.get());
    if (result == PCRE2_ERROR_NOMATCH) return std::nullopt;
    // The engine gives up at its limits (steps, depth, memory), never on a rule of the format.
    if (result < 0)
        return fail(ErrorKind::limit,
                    messages::fill(messages::source::match_failed, engine_->name, engine_message(result)));

    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(engine_->data.get());
    std::array<std::string_view, PatternMatch::max_groups + 1> groups{};
    for (std::size_t group = 0; group < groups.size() && group < static_cast<std::size_t>(result); ++group) {
        const PCRE2_SIZE start = offsets[2 * group];
        const PCRE2_SIZE end = offsets[2 * group + 1];
        if (start != PCRE2_UNSET) groups[group] = subject.substr(start, end - start);
    }
    return PatternMatch(groups);
}

// The six patterns of the format.

Result<Patterns> Patterns::compile() {
    auto heading = Pattern::compile("heading", heading_pattern_text);
    if (!heading) return forward_error(std::move(heading));
    auto bullet = Pattern::compile("bullet", bullet_pattern_text);
    if (!bullet) return forward_error(std::move(bullet));
    auto ordered_item = Pattern::compile("ordered-item", ordered_item_pattern_text);
    if (!ordered_item) return forward_error(std::move(ordered_item));
    auto cover_entry = Pattern::compile("cover-entry", cover_entry_pattern_text);
    if (!cover_entry) return forward_error(std::move(cover_entry));
    auto version = Pattern::compile("version", version_pattern_text);
    if (!version) return forward_error(std::move(version));
    auto language = Pattern::compile("language", language_pattern_text);
    if (!language) return forward_error(std::move(language));
    return Patterns{*std::move(heading),     *std::move(bullet),  *std::move(ordered_item),
                    *std::move(cover_entry), *std::move(version), *std::move(language)};
}

}  // namespace vellumo::parser
