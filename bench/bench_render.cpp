// Micro-benchmarks of the renderer: running text (ordinary prose and very long
// words), escaping, template substitution, Base64 and the whole page.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "assets.hpp"
#include "inline.hpp"
#include "source_generator.hpp"
#include "substitution_stream.hpp"
#include "templates.hpp"
#include "vellumo/parser.hpp"
#include "vellumo/render.hpp"

namespace {

using vellumo::bench::generate_long_words;
using vellumo::bench::generate_prose;
using vellumo::bench::generate_source;
using vellumo::bench::SourceFormat;

void set_bytes(benchmark::State& state, std::size_t bytes_per_iteration) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes_per_iteration));
}

void run_inline(benchmark::State& state, const std::string& text) {
    std::string out;
    for (auto _ : state) {
        out.clear();
        vellumo::render::append_inline(out, text);
        benchmark::DoNotOptimize(out.data());
    }
    set_bytes(state, text.size());
}

// Ordinary prose with addresses, bare domains, versions and a mail link.
void BM_RenderInlineProse(benchmark::State& state) {
    run_inline(state, generate_prose(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_RenderInlineProse)->Arg(400)->Arg(1 << 20);

// The same prose with every link setting on: known domains only, whole mail
// addresses, and section references, for which every stop is looked at.
void BM_RenderInlineProseLinkSettings(benchmark::State& state) {
    const std::string text = generate_prose(1 << 20);
    const vellumo::render::SectionAnchors anchors = {{"1", "s-1"}, {"2.1", "s-2-1"}};
    const vellumo::render::InlineOptions options{.known_domains_only = true,
                                                 .whole_mail_addresses = true,
                                                 .sections = &anchors};
    std::string out;
    for (auto _ : state) {
        out.clear();
        vellumo::render::append_inline(out, text, options);
        benchmark::DoNotOptimize(out.data());
    }
    set_bytes(state, text.size());
}
BENCHMARK(BM_RenderInlineProseLinkSettings);

// One paragraph of 10,000-character words without links (the longest a line
// may be). Per byte it should cost about what prose costs, never a multiple
// of the word length.
void BM_RenderInlineLongWords(benchmark::State& state) { run_inline(state, generate_long_words(100, 10'000, false)); }
BENCHMARK(BM_RenderInlineLongWords);

// The same, with dotted words that the link search reads to their end.
void BM_RenderInlineLongDottedWords(benchmark::State& state) {
    run_inline(state, generate_long_words(100, 10'000, true));
}
BENCHMARK(BM_RenderInlineLongDottedWords);

void BM_EscapeHtml(benchmark::State& state) {
    const std::string text = generate_prose(1 << 20) + "<&>\"'{";
    for (auto _ : state) benchmark::DoNotOptimize(vellumo::render::escape_html(text));
    set_bytes(state, text.size());
}
BENCHMARK(BM_EscapeHtml);

// The page's last step: the base template around a large body, with every
// placeholder of the base template filled.
void BM_SubstitutePage(benchmark::State& state) {
    const std::string base = vellumo::render::builtin_templates().base;
    const std::string body(static_cast<std::size_t>(state.range(0)), 'x');
    const std::string style = "<style>\nbody { margin: 0 }\n</style>";
    const std::vector<vellumo::render::Substitution> pairs = {
        {"{TITLE}", "Title"},
        {"{HEADER}", "<header></header>"},
        {"{BODY}", body},
        {"{COVER}", ""},
        {"{CSS_RESET}", style},
        {"{CSS_VARIABLES}", style},
        {"{CSS_LAYOUT}", style},
        {"{CSS_BLOCKS}", style},
        {"{CSS_HEADER}", style},
        {"{CSS_COVER}", style},
        {"{CSS}", ""},
        {"{HEADER_SVG_CSS}", ""},
        {"{LAYOUT_CSS}", ""},
        {"{COVER_CSS}", ""},
        {"{SECTION_CSS}", ""},
        {"{PARAGRAPH_CSS}", ""},
        {"{LIST_CSS}", ""},
        {"{FIGURE_CSS}", ""},
        {"{CODE_BLOCK_CSS}", ""},
        {"{ADMONITION_CSS}", ""},
        {"{TABLE_CSS}", ""},
        {"{SCRIPTS}", ""},
    };
    for (auto _ : state) benchmark::DoNotOptimize(vellumo::render::substitute(base, pairs));
    set_bytes(state, body.size());
}
BENCHMARK(BM_SubstitutePage)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

// One section frame, as every section of a page is filled.
void BM_SubstituteSection(benchmark::State& state) {
    const std::string section = vellumo::render::builtin_templates().section;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vellumo::render::substitute(section, {{"{LEVEL}", "2"},
                                                                       {"{ANCHOR}", "sec-12-3-subsection-title"},
                                                                       {"{HLEVEL}", "3"},
                                                                       {"{SECNUM}", "12.3"},
                                                                       {"{TITLE}", "Subsection title"},
                                                                       {"{CONTENT}", "<p>text</p>"}}));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_SubstituteSection);

void BM_Base64Encode(benchmark::State& state) {
    std::mt19937 rng(42);
    std::string bytes(static_cast<std::size_t>(state.range(0)), '\0');
    for (char& byte : bytes) byte = static_cast<char>(rng());
    for (auto _ : state) benchmark::DoNotOptimize(vellumo::render::base64_encode(bytes));
    set_bytes(state, bytes.size());
}
BENCHMARK(BM_Base64Encode)->Arg(1 << 20);

// The whole page with the built-in templates (the render root has no SIDECAR).
void BM_RenderHtml(benchmark::State& state) {
    const std::string source = generate_source(static_cast<std::size_t>(state.range(0)), SourceFormat::text);
    const auto document = vellumo::parser::parse_document(source);
    if (!document) {
        state.SkipWithError(document.error().message.c_str());
        return;
    }
    const std::filesystem::path root = "vellumo-bench-missing-render-root";
    for (auto _ : state) benchmark::DoNotOptimize(vellumo::render::render_html(*document, root));
    set_bytes(state, source.size());
}
BENCHMARK(BM_RenderHtml)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
