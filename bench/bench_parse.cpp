// Micro-benchmarks of the parser and the JSON writer on generated sources:
// the whole parse, its line rules and pattern matching, and the JSON text.

#include <benchmark/benchmark.h>

#include <string>

#include "line_matchers.hpp"
#include "lines.hpp"
#include "patterns.hpp"
#include "source_generator.hpp"
#include "vellumo/ast/json_writer.hpp"
#include "vellumo/parser.hpp"

namespace {

using vellumo::bench::generate_source;
using vellumo::bench::SourceFormat;

void set_bytes(benchmark::State& state, std::size_t bytes_per_iteration) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes_per_iteration));
}

void BM_ParseDocument(benchmark::State& state) {
    // Shared, as the program reads it: each parse takes the source without a copy.
    const vellumo::ast::SharedText source =
        generate_source(static_cast<std::size_t>(state.range(0)), SourceFormat::text);
    for (auto _ : state) {
        auto document = vellumo::parser::parse_document(source);
        if (!document) state.SkipWithError(document.error().message.c_str());
        benchmark::DoNotOptimize(document);
    }
    set_bytes(state, source.size());
}
BENCHMARK(BM_ParseDocument)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

// Splitting into lines and the line rules (tab, CR, trailing space, length) over every line.
void BM_LineRules(benchmark::State& state) {
    const std::string source = generate_source(static_cast<std::size_t>(state.range(0)), SourceFormat::text);
    for (auto _ : state) {
        const vellumo::parser::SourceLines lines = vellumo::parser::split_lines(source);
        auto checked = vellumo::parser::check_line_rules(lines);
        if (!checked) state.SkipWithError(checked.error().message.c_str());
        benchmark::DoNotOptimize(lines.size());
    }
    set_bytes(state, source.size());
}
BENCHMARK(BM_LineRules)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

// The body's line matchers against every line, as the block readers try them.
void BM_Patterns(benchmark::State& state) {
    const std::string source = generate_source(static_cast<std::size_t>(state.range(0)), SourceFormat::text);
    const vellumo::parser::SourceLines lines = vellumo::parser::split_lines(source);
    std::size_t matches = 0;
    for (auto _ : state) {
        for (std::size_t index = 0; index < lines.size(); ++index) {
            const std::string_view line = lines[index];
            for (const auto matcher : {&vellumo::parser::match_heading, &vellumo::parser::match_ordered_item,
                                       &vellumo::parser::match_bullet})
                if (matcher(line)) ++matches;
        }
    }
    benchmark::DoNotOptimize(matches);
    set_bytes(state, source.size());
}
BENCHMARK(BM_Patterns)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// The same lines through the regular expressions the matchers stand for.
void BM_PatternsEngine(benchmark::State& state) {
    const std::string source = generate_source(static_cast<std::size_t>(state.range(0)), SourceFormat::text);
    const vellumo::parser::SourceLines lines = vellumo::parser::split_lines(source);
    auto patterns = vellumo::parser::Patterns::compile();
    if (!patterns) {
        state.SkipWithError(patterns.error().message.c_str());
        return;
    }
    std::size_t matches = 0;
    for (auto _ : state) {
        for (std::size_t index = 0; index < lines.size(); ++index) {
            const std::string_view line = lines[index];
            for (const auto* pattern : {&patterns->heading, &patterns->ordered_item, &patterns->bullet}) {
                auto match = pattern->match(line);
                if (match && *match) ++matches;
            }
        }
    }
    benchmark::DoNotOptimize(matches);
    set_bytes(state, source.size());
}
BENCHMARK(BM_PatternsEngine)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// Only lines that match: a heading, a bullet and an ordered item, by the line
// matchers and by the engine.
void BM_PatternsMatchersOnly(benchmark::State& state) {
    const std::string heading = "12.3 Subsection title";
    const std::string bullet = "    - Third level item with https://example.com/deep?q=1";
    const std::string ordered = "3) Ordered step that mentions build.example.io.";
    for (auto _ : state) {
        benchmark::DoNotOptimize(vellumo::parser::match_heading(heading));
        benchmark::DoNotOptimize(vellumo::parser::match_bullet(bullet));
        benchmark::DoNotOptimize(vellumo::parser::match_ordered_item(ordered));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 3));
}
BENCHMARK(BM_PatternsMatchersOnly);

void BM_PatternsEngineOnly(benchmark::State& state) {
    auto patterns = vellumo::parser::Patterns::compile();
    if (!patterns) {
        state.SkipWithError(patterns.error().message.c_str());
        return;
    }
    const std::string heading = "12.3 Subsection title";
    const std::string bullet = "    - Third level item with https://example.com/deep?q=1";
    const std::string ordered = "3) Ordered step that mentions build.example.io.";
    for (auto _ : state) {
        benchmark::DoNotOptimize(patterns->heading.match(heading));
        benchmark::DoNotOptimize(patterns->bullet.match(bullet));
        benchmark::DoNotOptimize(patterns->ordered_item.match(ordered));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 3));
}
BENCHMARK(BM_PatternsEngineOnly);

void BM_WriteJson(benchmark::State& state) {
    const std::string source = generate_source(static_cast<std::size_t>(state.range(0)), SourceFormat::text);
    const auto document = vellumo::parser::parse_document(source);
    for (auto _ : state) benchmark::DoNotOptimize(vellumo::ast::to_json(*document));
    set_bytes(state, source.size());
}
BENCHMARK(BM_WriteJson)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

// The same text in pieces of 256 KiB, as parse and build write the trees.
void BM_WriteJsonInPieces(benchmark::State& state) {
    const std::string source = generate_source(static_cast<std::size_t>(state.range(0)), SourceFormat::text);
    const auto document = vellumo::parser::parse_document(source);
    for (auto _ : state) {
        std::size_t written = 0;
        vellumo::ast::to_json(*document, 256 * 1024, [&written](std::string_view piece) { written += piece.size(); });
        benchmark::DoNotOptimize(written);
    }
    set_bytes(state, source.size());
}
BENCHMARK(BM_WriteJsonInPieces)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

// String escaping alone, on a paragraph-sized text with a line feed in it.
void BM_AppendJsonString(benchmark::State& state) {
    const std::string text = vellumo::bench::generate_prose(static_cast<std::size_t>(state.range(0)));
    std::string out;
    for (auto _ : state) {
        out.clear();
        vellumo::ast::append_json_string(out, text);
        benchmark::DoNotOptimize(out.data());
    }
    set_bytes(state, text.size());
}
BENCHMARK(BM_AppendJsonString)->Arg(400)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
