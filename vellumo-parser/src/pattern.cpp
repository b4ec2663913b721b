#include "pattern.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace vellumo::parser {

namespace {

// The JIT runs on its own stack. A repeated group such as the heading
// pattern's "(?:\.\d+)*" needs about 100 KiB for the longest allowed line
// (10,000 characters), far beyond the engine's 32 KiB default.
constexpr std::size_t jit_stack_start = 32 * 1024;
constexpr std::size_t jit_stack_max = 1024 * 1024;

std::string engine_message(int code) {
    std::array<PCRE2_UCHAR, 256> buffer{};
    const int length = pcre2_get_error_message(code, buffer.data(), buffer.size());
    if (length < 0) return "PCRE2 error " + std::to_string(code);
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

}  // namespace

struct Pattern::Engine {
    std::string name;
    bool (*may_match)(std::string_view subject) = nullptr;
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
    engine->may_match = options.may_match;

    // Lines never hold a line feed, so these only pin down what "." and "$"
    // mean whatever defaults the library was built with.
    std::unique_ptr<pcre2_compile_context, CompileContextDeleter> compile_context(
        pcre2_compile_context_create(nullptr));
    if (!compile_context) return fail(engine_message(PCRE2_ERROR_NOMEMORY));
    pcre2_set_newline(compile_context.get(), PCRE2_NEWLINE_LF);

    int error_code = 0;
    PCRE2_SIZE error_offset = 0;
    engine->code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                                     PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY, &error_code, &error_offset,
                                     compile_context.get()));
    if (!engine->code) return fail(engine_message(error_code));

    std::uint32_t capture_count = 0;
    pcre2_pattern_info(engine->code.get(), PCRE2_INFO_CAPTURECOUNT, &capture_count);
    if (capture_count > PatternMatch::max_groups)
        return fail("pattern has more than " + std::to_string(PatternMatch::max_groups) + " capture groups");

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
    if (engine_->may_match && !engine_->may_match(subject)) return std::nullopt;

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
    if (result < 0) return fail("Could not match the " + engine_->name + " pattern: " + engine_message(result) + ".");

    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(engine_->data.get());
    std::array<std::string_view, PatternMatch::max_groups + 1> groups{};
    for (std::size_t group = 0; group < groups.size() && group < static_cast<std::size_t>(result); ++group) {
        const PCRE2_SIZE start = offsets[2 * group];
        const PCRE2_SIZE end = offsets[2 * group + 1];
        if (start != PCRE2_UNSET) groups[group] = subject.substr(start, end - start);
    }
    return PatternMatch(groups);
}

}  // namespace vellumo::parser
