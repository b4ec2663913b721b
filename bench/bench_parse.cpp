// Micro-benchmarks of the parser and the JSON writer on generated sources.

#include <benchmark/benchmark.h>

#include "source_generator.hpp"
#include "vellumo/ast/json_writer.hpp"
#include "vellumo/parser/parse_document.hpp"

namespace {

using vellumo::bench::generate_source;
using vellumo::bench::SourceFormat;

void BM_ParseDocument(benchmark::State& state) {
    const std::string source = generate_source(static_cast<std::size_t>(state.range(0)), SourceFormat::text);
    for (auto _ : state) {
        auto document = vellumo::parser::parse_document(source);
        if (!document) state.SkipWithError(document.error().message.c_str());
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_ParseDocument)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

void BM_WriteJson(benchmark::State& state) {
    const std::string source = generate_source(static_cast<std::size_t>(state.range(0)), SourceFormat::text);
    const auto document = vellumo::parser::parse_document(source);
    for (auto _ : state) benchmark::DoNotOptimize(vellumo::ast::to_json(*document));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_WriteJson)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
