// vellumo-pathological-scaling: runs every hostile-input case at two sizes
// (5 MB and 10 MB unless told otherwise) and prints how much longer the larger
// input takes. Work that grows in proportion to the input gives a ratio near
// the ratio of the sizes (2); a ratio near 4 points to work that grows with the
// square of the input.
//
//   vellumo-pathological-scaling [--case TEXT]... [--repeat N] [--small BYTES]
//                                [--large BYTES] [--max-ratio R] [--list]
//                                [--once BYTES]
//
// --case keeps the case named TEXT, or else the cases whose name contains
// TEXT. Each size is timed N times (default 3) and the run with the least user
// processor time counts; building the input is not timed.
// With --max-ratio the exit status is 1 when a ratio is above R. With --once
// each case runs a single time at the given size and nothing is timed: under
// an instruction counter, whose counts do not depend on caches or on other
// work on the machine,
//   valgrind --tool=callgrind --toggle-collect='*measured_run*'
//            vellumo-pathological-scaling --case NAME --once BYTES
// at two sizes tells linear work from worse exactly. Output lines:
//   case <name> small_ms <user ms> large_ms <user ms> ratio <r>  system_ms <small> <large>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "config.hpp"
#include "hostile_inputs.hpp"
#include "inline.hpp"
#include "read_sidecar.hpp"
#include "vellumo/ast/json_writer.hpp"
#include "vellumo/inject.hpp"
#include "vellumo/internal/file_io.hpp"
#include "vellumo/internal/text.hpp"
#include "vellumo/parser.hpp"
#include "vellumo/render.hpp"

namespace {

using namespace vellumo;
using namespace vellumo::hostile;

// Runs one case on a prepared input; the returned number only keeps the work
// from being optimised away.
using Run = std::function<std::size_t()>;
using Prepare = std::function<Run(std::size_t bytes)>;

struct Case {
    std::string name;
    Prepare prepare;
};

std::size_t parse_outcome(std::string_view source) {
    auto document = parser::parse_document(std::string(source));
    return document ? document->children.size() : document.error().message.size();
}

Run parse_case(std::string source) {
    return [source = std::move(source)] { return parse_outcome(source); };
}

Run inject_case(std::string base_source, std::string sidecar, bool strict = true) {
    auto base = std::make_shared<ast::Document>(parse_or_throw(base_source));
    return [base, sidecar = std::move(sidecar), strict] {
        std::ostringstream warnings;
        auto result = inject::inject_sidecar(*base, sidecar, strict, warnings);
        return result ? result->children.size() + warnings.str().size() : result.error().message.size();
    };
}

Run read_sidecar_case(std::string sidecar) {
    return [sidecar = std::move(sidecar)] {
        auto root = inject::read_sidecar(sidecar);
        return root ? root->injections.size() : root.error().causes.size();
    };
}

Run inline_case(std::string text) {
    return [text = std::move(text)] { return render::render_inline(text).size(); };
}

// Renders `document` below a render root that `setup` fills.
Run render_case(ast::Document document, const std::function<void(const TempDir&)>& setup) {
    auto root = std::make_shared<TempDir>();
    setup(*root);
    auto shared = std::make_shared<ast::Document>(std::move(document));
    return [root, shared] { return render::render_html(*shared, root->path()).value().size(); };
}

// Document shapes of many small parts, each of about `bytes` bytes of source.
std::string short_sections_source(std::size_t bytes) {
    std::string source = with_front_matter("");
    for (std::size_t number = 1; source.size() < bytes; ++number) source += std::to_string(number) + ". S\n\nx\n\n";
    source.pop_back();
    return source;
}

std::string long_list_source(std::size_t bytes) {
    std::string source = with_front_matter("1. List\n\n");
    for (std::size_t item = 0; source.size() < bytes; ++item) source += "- item " + std::to_string(item) + "\n";
    return source;
}

std::string long_table_sidecar(std::size_t bytes) {
    std::string sidecar = "injections:\n  - type: table\n    target: {section: \"1\"}\n    data_source: |\n";
    for (std::size_t row = 0; sidecar.size() < bytes; ++row)
        sidecar += "      row " + std::to_string(row) + "," + std::to_string(row * 7) + "\n";
    return sidecar;
}

// The whole build of a source (through a sidecar when one is given), the page
// streamed to a counter as build streams it to its file.
Run build_case(std::string source, std::string sidecar = {}) {
    return [source = std::move(source), sidecar = std::move(sidecar)] {
        ast::Document document = parse_or_throw(source);
        if (!sidecar.empty()) {
            std::ostringstream warnings;
            document = inject::inject_sidecar(document, sidecar, true, warnings).value();
        }
        const auto inputs = render::load_render_inputs(document, "vellumo-scaling-missing-root").value();
        std::size_t page_bytes = 0;
        (void)render::render_html(document, inputs,
                                  [&page_bytes](std::string_view piece) { page_bytes += piece.size(); });
        return page_bytes + ast::to_json(document).size();
    };
}

// Collects the cases, add(name, prepare), in the order they run and are listed.
class CaseList {
public:
    void operator()(std::string name, Prepare prepare) { cases_.push_back({std::move(name), std::move(prepare)}); }
    std::vector<Case> take() && { return std::move(cases_); }

private:
    std::vector<Case> cases_;
};

// The TEXT parser and the tree's JSON text.
void add_parser_cases(CaseList& add) {
    add("parse/long-words", [](std::size_t n) { return parse_case(long_words(n, "w", 10'000).source); });
    add("parse/long-words-over-limit", [](std::size_t n) { return parse_case(long_words(n, "w", 10'001).source); });
    add("parse/dotted-lines", [](std::size_t n) { return parse_case(dotted_lines(n).source); });
    add("parse/deep-sections", [](std::size_t n) { return parse_case(deep_sections(n, false).source); });
    add("parse/deep-sections-too-deep", [](std::size_t n) { return parse_case(deep_sections(n, true).source); });
    add("parse/bullet-lists", [](std::size_t n) { return parse_case(bullet_lists(n, 3, "").source); });
    add("parse/one-long-bullet-list", [](std::size_t n) { return parse_case(bullet_lists(n, n / 60, "").source); });
    add("parse/bullet-lists-too-deep", [](std::size_t n) {
        return parse_case(bullet_lists(n, 3, "- top\n  - mid\n    - deep\n      - too deep\n").source);
    });
    add("parse/many-sections", [](std::size_t n) { return parse_case(many_sections(n).source); });
    add("parse/long-paragraph", [](std::size_t n) { return parse_case(long_paragraph(n).source); });
    add("parse/broken-utf8", [](std::size_t n) { return parse_case(broken_utf8_source(n).source); });
    add("json/many-sections", [](std::size_t n) {
        auto document = std::make_shared<ast::Document>(parse_or_throw(many_sections(n).source));
        return Run([document] { return ast::to_json(*document).size(); });
    });
}

// The injector and the YAML reader.
void add_injector_cases(CaseList& add) {
    for (const char* selectors : {"append", "prepend", "before_first"})
        add(std::string("inject/many-entries-") + selectors, [selectors](std::size_t n) {
            return inject_case(injection_base_source(), many_injections(injection_count_for(n), selectors));
        });
    add("inject/spread-over-sections", [](std::size_t n) {
        ManySections input = many_sections(n / 2);
        return inject_case(input.source, spread_injections(input.top_sections));
    });
    // Depth bytes / 1,000 (5,000 and 10,000 levels): far deeper trees overflow
    // the stack when they are destroyed or rendered.
    add("inject/nested-reclassify", [](std::size_t n) {
        NestedReclassify input = nested_reclassify(n / 1'000 * 83);
        return inject_case(input.source, input.sidecar);
    });
    add("inject/many-reclassify", [](std::size_t n) {
        ManyReclassify input = many_reclassify(n);
        return inject_case(input.source, input.sidecar);
    });
    add("inject/lenient-warnings",
        [](std::size_t n) { return inject_case(injection_base_source(), missing_section_injections(n / 55), false); });
    add("yaml/nested-brackets", [](std::size_t n) { return read_sidecar_case(std::string(n, '[')); });
    add("yaml/nested-block-sequences", [](std::size_t n) { return read_sidecar_case(repeated("- ", n / 2) + "x\n"); });
    add("yaml/laughs-in-render-hints", [](std::size_t n) {
        return read_sidecar_case(alias_bomb(
            n, 10, "injections:\n  - type: note\n    target: {section: \"1\"}\n    render_hints: {laughs: *laugh9}\n"));
    });
    add("yaml/laughs-in-target", [](std::size_t n) {
        return read_sidecar_case(
            alias_bomb(n, 10, "injections:\n  - type: note\n    target: {section: \"1\", laughs: *laugh9}\n"));
    });
    add("yaml/long-text-aliases", [](std::size_t n) {
        const std::string entry = "  - {type: paragraph, text: *long, target: {section: \"1\"}}\n";
        return read_sidecar_case("long: &long \"" + std::string(n / 2, 'x') + "\"\ninjections:\n" +
                                 repeated(entry, n / 2 / entry.size()));
    });
}

// The renderer.
void add_renderer_cases(CaseList& add) {
    add("inline/bracket-runs", [](std::size_t n) {
        return inline_case(repeated("(", n / 2) + "https://example.com/path" + repeated(")", n / 2));
    });
    add("inline/rejected-tokens", [](std::size_t n) { return inline_case(repeated("x.com)", n / 6)); });
    add("config/settings", [](std::size_t n) {
        return Run([text = render_settings(n).text] { return render::parse_render_config(text).components.size(); });
    });
    add("render/repeated-placeholders", [](std::size_t n) {
        const std::size_t repeats = placeholder_repeats_for(n);
        return render_case(parse_or_throw(with_front_matter("1 Only\n\nPlain text\n")), [repeats](const TempDir& root) {
            root.write("SIDECAR/sidecar.yaml", bare_page_settings());
            root.write("SIDECAR/templates/base.html", repeated_placeholder_template("{TITLE}", repeats) + "{BODY}");
            root.write("SIDECAR/templates/section.html",
                       repeated_placeholder_template("{SECNUM}", repeats) + "{CONTENT}");
            root.write("SIDECAR/templates/paragraph.html", repeated_placeholder_template("{TEXT}", repeats));
        });
    });
    add("render/unclosed-braces", [](std::size_t n) {
        return render_case(parse_or_throw(with_front_matter("1 A\n\nx\n")), [n](const TempDir& root) {
            root.write("SIDECAR/sidecar.yaml", bare_page_settings());
            root.write("SIDECAR/templates/base.html",
                       std::string(n, '{') + "TITLE}" + repeated("{TITLE", n / 6) + "{BODY}");
        });
    });
    // Depth bytes / 1,000 (5,000 and 10,000 levels), as above.
    add("render/nested-admonitions", [](std::size_t n) {
        NestedReclassify input = nested_reclassify(n / 1'000 * 83);
        auto base = parse_or_throw(input.source);
        std::ostringstream warnings;
        auto nested = inject::inject_sidecar(base, input.sidecar, true, warnings);
        return render_case(std::move(*nested),
                           [](const TempDir& root) { root.write("SIDECAR/sidecar.yaml", bare_page_settings()); });
    });
    add("render/deep-sections", [](std::size_t n) {
        return render_case(parse_or_throw(deep_sections(n, false).source), [](const TempDir&) {});
    });
    add("render/many-sections",
        [](std::size_t n) { return render_case(parse_or_throw(many_sections(n).source), [](const TempDir&) {}); });
    add("render/long-paragraph", [](std::size_t n) {
        return render_case(parse_or_throw(long_paragraph(n).source),
                           [](const TempDir& root) { root.write("SIDECAR/sidecar.yaml", bare_page_settings()); });
    });
}

// Whole builds of documents made of many small parts, and reading bytes.
void add_build_and_byte_cases(CaseList& add) {
    add("build/short-sections", [](std::size_t n) { return build_case(short_sections_source(n)); });
    add("build/long-list", [](std::size_t n) { return build_case(long_list_source(n)); });
    add("build/long-table",
        [](std::size_t n) { return build_case(with_front_matter("1. Data\n\nx\n"), long_table_sidecar(n)); });

    // Bytes.
    add("bytes/utf8-check", [](std::size_t n) {
        return Run([text = all_scalar_values(n)] { return std::size_t{text::is_valid_utf8(text)}; });
    });
    add("bytes/read-text", [](std::size_t n) {
        auto dir = std::make_shared<TempDir>();
        dir->write("input.vlm", all_scalar_values(n));
        return Run([dir] { return file_io::read_text(dir->path() / "input.vlm")->size(); });
    });
}

std::vector<Case> all_cases() {
    CaseList cases;
    add_parser_cases(cases);
    add_injector_cases(cases);
    add_renderer_cases(cases);
    add_build_and_byte_cases(cases);
    return std::move(cases).take();
}

// Processor time of this process in user and in system mode, so that other
// work on a shared machine disturbs the measurement less than wall-clock time
// would. The ratio uses user time: system time is mostly the kernel handing
// out fresh pages, which depends on the allocator and the machine more than on
// the work done.
struct CpuTime {
    double user_ms = 0;
    double system_ms = 0;
};

CpuTime cpu_time() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return {ms(usage.ru_utime), ms(usage.ru_stime)};
}

// One run of a case, kept out of line so that an instruction counter can be
// told to count inside it only (valgrind --tool=callgrind
// --toggle-collect='*measured_run*').
[[gnu::noinline]] std::size_t measured_run(const Run& run) { return run(); }

// The time of one run: the least over `repeat` trials. A trial repeats the run
// until it has taken at least 50 ms of user time, since the clock counts
// in steps of milliseconds, and takes the mean.
CpuTime fastest(const Run& run, int repeat) {
    CpuTime best;
    for (int i = 0; i < repeat; ++i) {
        const CpuTime start = cpu_time();
        CpuTime end = start;
        int runs = 0;
        while (runs == 0 || end.user_ms - start.user_ms < 50.0) {
            volatile std::size_t sink = measured_run(run);
            (void)sink;
            ++runs;
            end = cpu_time();
        }
        const CpuTime took{(end.user_ms - start.user_ms) / runs, (end.system_ms - start.system_ms) / runs};
        if (i == 0 || took.user_ms < best.user_ms) best = took;
    }
    return best;
}

[[noreturn]] void usage() {
    std::fprintf(stderr,
                 "usage: vellumo-pathological-scaling [--case TEXT]... [--repeat N] [--small BYTES] [--large BYTES]\n"
                 "                                    [--max-ratio R] [--list] [--once BYTES]\n");
    std::exit(2);
}

struct Options {
    std::vector<std::string> filters;
    int repeat = 3;
    std::size_t small = 5 * megabyte;
    std::size_t large = 10 * megabyte;
    double max_ratio = 0;
    bool list = false;
    std::size_t once = 0;
};

Options parse_options(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage();
            return argv[++i];
        };
        if (arg == "--case")
            options.filters.push_back(value());
        else if (arg == "--repeat")
            options.repeat = std::max(1, std::atoi(value().c_str()));
        else if (arg == "--small")
            options.small = std::strtoull(value().c_str(), nullptr, 10);
        else if (arg == "--large")
            options.large = std::strtoull(value().c_str(), nullptr, 10);
        else if (arg == "--max-ratio")
            options.max_ratio = std::atof(value().c_str());
        else if (arg == "--list")
            options.list = true;
        else if (arg == "--once")
            options.once = std::strtoull(value().c_str(), nullptr, 10);
        else
            usage();
    }
    if (options.small == 0 || options.large == 0) usage();
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const auto [filters, repeat, small, large, max_ratio, list, once] = parse_options(argc, argv);

#if defined(__GLIBC__)
    // Keep freed memory mapped between runs, so that every run after the first
    // measures the work rather than the kernel handing the same pages back.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif

    bool too_slow = false;
    if (!list && once == 0)
        std::printf("# sizes: small %zu bytes, large %zu bytes (size ratio %.2f); fastest of %d runs\n", small, large,
                    static_cast<double>(large) / static_cast<double>(small), repeat);
    const std::vector<Case> cases = all_cases();
    // A filter that is a whole case name selects that case only.
    const auto selects = [&cases](const std::string& filter, const std::string& name) {
        const bool exact = std::any_of(cases.begin(), cases.end(), [&](const Case& c) { return c.name == filter; });
        return exact ? name == filter : name.find(filter) != std::string::npos;
    };
    for (const Case& c : cases) {
        const bool wanted = filters.empty() || std::any_of(filters.begin(), filters.end(),
                                                           [&](const std::string& f) { return selects(f, c.name); });
        if (!wanted) continue;
        if (list) {
            std::printf("%s\n", c.name.c_str());
            continue;
        }
        if (once > 0) {
            const Run run = c.prepare(once);
            std::printf("case %-34s ran once at %zu bytes (%zu)\n", c.name.c_str(), once, measured_run(run));
            continue;
        }
        CpuTime small_time;
        CpuTime large_time;
        {
            const Run run = c.prepare(small);
            small_time = fastest(run, repeat);
        }
        {
            const Run run = c.prepare(large);
            large_time = fastest(run, repeat);
        }
        // Timings below the clock's resolution say nothing about growth.
        const double ratio = large_time.user_ms / std::max(small_time.user_ms, 0.01);
        std::printf("case %-34s small_ms %9.2f large_ms %9.2f ratio %5.2f  system_ms %8.2f %8.2f\n", c.name.c_str(),
                    small_time.user_ms, large_time.user_ms, ratio, small_time.system_ms, large_time.system_ms);
        std::fflush(stdout);
        if (max_ratio > 0 && ratio > max_ratio && large_time.user_ms >= 1.0) too_slow = true;
    }
    return too_slow ? 1 : 0;
}
