#!/usr/bin/env bash
# Times the program against cmark and md4c on generated sources, counts
# instructions per byte, then runs the micro-benchmarks. Not part of the test
# suite.
#
#   scripts/bench.sh
#
# Installs what is missing, builds Release with the benchmarks and a small
# driver over Debian's libmd4c-html (bench/md4c_html_main.c, into the build
# directory's bench/), generates 1 MB and 10 MB sources (and the same content
# as CommonMark) in a scratch directory, and 10 MB of prose with its Markdown
# twin from ../shared/bench/gen_doc.py when that is there, and for each source
# runs one hyperfine comparison of
#   vellumo-cli parse  SOURCE -o out.json
#   vellumo-cli build  SOURCE -o out.html --base-json base.json --final-json final.json
#   cmark MARKDOWN     (its HTML written to a file, as vellumo writes its outputs)
#   md4c-html-bench MARKDOWN  (likewise)
# and prints the time ratios vellumo/cmark and vellumo/md4c, the growth from
# 1 MB to 10 MB, the peak memory of each command, and the instructions per
# source byte of each on 1 MB (valgrind's callgrind: the same count on a
# loaded machine). Timings are noisy on a shared machine; the ratios within
# one run are what to compare.
#
# Environment:
#   VELLUMO_BENCH_BUILD_DIR  build directory (default: build-bench)
#   VELLUMO_BENCH_RUNS       hyperfine runs per command (default: 10)
#   VELLUMO_BENCH_FILTER     regular expression of micro-benchmarks to run (default: all)
#   VELLUMO_BENCH_KEEP=1     keep the scratch directory
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build_dir="${VELLUMO_BENCH_BUILD_DIR:-$VELLUMO_ROOT/build-bench}"
runs="${VELLUMO_BENCH_RUNS:-10}"
filter="${VELLUMO_BENCH_FILTER:-.}"

ensure_packages "${VELLUMO_BUILD_PACKAGES[@]}" hyperfine cmark time valgrind libmd4c-dev libmd4c-html0-dev

configure_build "$build_dir" -DCMAKE_BUILD_TYPE=Release -DVELLUMO_BUILD_BENCH=ON
cmake --build "$build_dir" --target vellumo-cli vellumo-gen-source vellumo-bench

cli="$build_dir/vellumo-cli/vellumo-cli"
gen="$build_dir/bench/vellumo-gen-source"
md4c="$build_dir/bench/md4c-html-bench"
# shellcheck disable=SC2046 # pkg-config prints separate words
cc -O2 -std=c11 "$VELLUMO_ROOT/bench/md4c_html_main.c" $(pkg-config --cflags --libs md4c-html) -o "$md4c"
prose_generator="$VELLUMO_ROOT/../shared/bench/gen_doc.py"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/vellumo-bench.XXXXXX")"
if [ "${VELLUMO_BENCH_KEEP:-}" = 1 ]; then
  echo "Scratch directory: $scratch"
else
  trap 'rm -rf "$scratch"' EXIT
fi

sizes=(1000000 10000000)
for bytes in "${sizes[@]}"; do
  "$gen" "$bytes" >"$scratch/doc-$bytes.vlm"
  "$gen" "$bytes" --markdown >"$scratch/doc-$bytes.md"
done
# Prose of another generator, and its Markdown twin: doc-prose.vlm and .md
# (10 MB), doc-prose-1m.vlm and .md (1 MB, for the instruction counts).
sources=("${sizes[@]}")
if [ -f "$prose_generator" ]; then
  python3 "$prose_generator" "$scratch/doc-prose" 10000000
  python3 "$prose_generator" "$scratch/doc-prose-1m" 1000000
  sources+=(prose)
fi

# The four commands for one source, in the order: parse, build, cmark, md4c.
names=("vellumo parse" "vellumo build" "cmark" "md4c")
commands_for() {
  local bytes="$1" dir="$scratch"
  printf '%s\n' \
    "$cli parse $dir/doc-$bytes.vlm -o $dir/parse-$bytes.json" \
    "$cli build $dir/doc-$bytes.vlm -o $dir/build-$bytes.html --base-json $dir/base-$bytes.json --final-json $dir/final-$bytes.json" \
    "cmark $dir/doc-$bytes.md" \
    "$md4c $dir/doc-$bytes.md"
}

# mean_seconds CSV ROW: the mean time of the ROW-th command (1-based) of a
# hyperfine CSV export.
mean_seconds() { awk -F, -v row="$2" 'NR == row + 1 { print $2 }' "$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

for bytes in "${sources[@]}"; do
  mapfile -t commands < <(commands_for "$bytes")
  echo
  echo "== $bytes source: $(wc -c <"$scratch/doc-$bytes.vlm") bytes of TEXT, $(wc -c <"$scratch/doc-$bytes.md") of Markdown"
  # One run for all four, so that they see the same machine load. cmark and
  # md4c print their HTML; --output writes it to a file, as vellumo writes its files.
  hyperfine -N --warmup 1 --runs "$runs" --output "$scratch/peer-$bytes.html" \
    --export-csv "$scratch/times-$bytes.csv" \
    -n "${names[0]}" -n "${names[1]}" -n "${names[2]}" -n "${names[3]}" "${commands[@]}"
done

# print_ratios MEASURE: for every source, parse and build against cmark and
# md4c by MEASURE (mean_seconds or cpu_seconds) of one hyperfine run.
print_ratios() {
  local measure="$1" bytes csv cmark md4c_value
  for bytes in "${sources[@]}"; do
    csv="$scratch/times-$bytes.csv"
    cmark="$("$measure" "$csv" 3)"
    md4c_value="$("$measure" "$csv" 4)"
    printf '%9s: parse %s   build %s   (cmark)   parse %s   build %s   (md4c)   md4c %.1f ms\n' "$bytes" \
      "$(ratio "$("$measure" "$csv" 1)" "$cmark")" "$(ratio "$("$measure" "$csv" 2)" "$cmark")" \
      "$(ratio "$("$measure" "$csv" 1)" "$md4c_value")" "$(ratio "$("$measure" "$csv" 2)" "$md4c_value")" \
      "$(awk -v s="$md4c_value" 'BEGIN { print s * 1000 }')"
  done
}
# Processor time is what the speed goals are stated in: wall time also counts
# waiting for the other programs that share the machine.
cpu_seconds() { awk -F, -v row="$2" 'NR == row + 1 { print $5 + $6 }' "$1"; }

echo
echo "== Ratios (mean time, vellumo / cmark and vellumo / md4c, within one hyperfine run)"
print_ratios mean_seconds
echo
echo "== Processor time (user + system, mean; vellumo / cmark and vellumo / md4c, within one hyperfine run)"
print_ratios cpu_seconds

echo
echo "== Growth from 1 MB to 10 MB (mean time at 10 MB / at 1 MB; linear is about 10)"
for row in 1 2 3 4; do
  name=$(awk -F, -v row="$row" 'NR == row + 1 { print $1 }' "$scratch/times-1000000.csv")
  printf '  %-14s %s\n' "$name" \
    "$(ratio "$(mean_seconds "$scratch/times-10000000.csv" "$row")" "$(mean_seconds "$scratch/times-1000000.csv" "$row")")"
done

echo
echo "== Peak memory (maximum resident set size)"
for bytes in "${sources[@]}"; do
  mapfile -t commands < <(commands_for "$bytes")
  for i in 0 1 2 3; do
    # shellcheck disable=SC2086 # the commands are plain words
    kb=$(/usr/bin/time -v ${commands[$i]} 2>&1 >"$scratch/time-out" | awk -F': ' '/Maximum resident set size/ { print $2 }')
    printf '%9s  %-14s %8.1f MB  (%.1f x the source)\n' "$bytes" "${names[$i]}" \
      "$(awk -v kb="$kb" 'BEGIN { print kb / 1024 }')" \
      "$(awk -v kb="$kb" -v b="$(wc -c <"$scratch/doc-$bytes.vlm")" 'BEGIN { print kb * 1024 / b }')"
  done
done

# Instructions per source byte on 1 MB: callgrind counts every instruction
# the process runs, whatever else the machine does (it runs each command once,
# about fifty times slower than natively).
echo
echo "== Instructions per source byte (callgrind, 1 MB)"
instruction_sources=(1000000)
[ -f "$scratch/doc-prose-1m.vlm" ] && instruction_sources+=(prose-1m)
for bytes in "${instruction_sources[@]}"; do
  mapfile -t commands < <(commands_for "$bytes")
  for i in 0 1 2 3; do
    # shellcheck disable=SC2086 # the commands are plain words
    count=$(valgrind --tool=callgrind --callgrind-out-file="$scratch/callgrind.out" ${commands[$i]} 2>&1 >/dev/null |
      awk '/Collected :/ { print $NF }')
    source_file="$scratch/doc-$bytes.vlm"
    [ "$i" -ge 2 ] && source_file="$scratch/doc-$bytes.md"
    printf '%9s  %-14s %13s instructions  %6.1f per byte\n' "$bytes" "${names[$i]}" "$count" \
      "$(awk -v n="$count" -v b="$(wc -c <"$source_file")" 'BEGIN { print n / b }')"
  done
done

# `check` beside `build` on the 10 MB generated source made a project, with a
# SIDECAR of 1,000 injections spread evenly over its sections (a note, a code
# block and a table in turn, each after one of the section's first three
# paragraphs). Processor time (user + system) is the median of the runs, the
# peak memory the largest of them; the ratios are check / build.
make_check_sidecar() {
  awk -v count="$2" '
    /^[0-9]+(\.[0-9]+)*\.? [A-Z].* title$/ { sub(/\.? .*/, ""); sections[n++] = $0 }
    END {
      print "injections:"
      for (i = 0; i < count; i++) {
        target = "    target: {section: \"" sections[int(i * n / count)] "\", after_paragraph: " (i % 3) "}"
        if (i % 3 == 0)
          printf "  - type: admonition\n    level: note\n    text: \"Note %d, on build.example.io.\"\n%s\n", i, target
        else if (i % 3 == 1)
          printf "  - type: code_block\n    language: sh\n    content: |\n      make check-%d\n%s\n", i, target
        else
          printf "  - type: table\n    columns: [Name, Value]\n    data_source: |\n      a,%d\n      b,%d\n%s\n", i, i * 7, target
      }
    }' "$1"
}
# median_of: the median of the numbers on standard input, one a line.
median_of() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo
echo "== check beside build (10 MB source, 1,000 injections; processor time median of $runs, peak memory)"
project="$scratch/check-project"
mkdir -p "$project/SIDECAR"
cp "$scratch/doc-10000000.vlm" "$project/input.vlm"
make_check_sidecar "$project/input.vlm" 1000 >"$project/SIDECAR/sidecar.yaml"
: >"$scratch/check-times"
for _ in $(seq 1 "$runs"); do
  # One of each in turn, so that both see the same machine load.
  /usr/bin/time -f 'build %U %S %M' -a -o "$scratch/check-times" "$cli" build "$project" -o "$scratch/check-page.html" \
    --base-json "$scratch/check-base.json" --final-json "$scratch/check-final.json" >/dev/null
  /usr/bin/time -f 'check %U %S %M' -a -o "$scratch/check-times" "$cli" check "$project" >"$scratch/check-report.txt" ||
    true
done
for name in build check; do
  awk -v name="$name" '$1 == name { print $2 + $3 }' "$scratch/check-times" | median_of >"$scratch/check-$name-seconds"
  awk -v name="$name" '$1 == name && $4 > kb { kb = $4 } END { print kb }' "$scratch/check-times" >"$scratch/check-$name-kb"
  printf '  %-6s %6.3f s  %8.1f MB\n' "$name" "$(cat "$scratch/check-$name-seconds")" \
    "$(awk -v kb="$(cat "$scratch/check-$name-kb")" 'BEGIN { print kb / 1024 }')"
done
printf '  check / build: time %s, memory %s (at most 1.5 expected); %s diagnostics\n' \
  "$(ratio "$(cat "$scratch/check-check-seconds")" "$(cat "$scratch/check-build-seconds")")" \
  "$(ratio "$(cat "$scratch/check-check-kb")" "$(cat "$scratch/check-build-kb")")" \
  "$(grep -c -v '^  hint: ' "$scratch/check-report.txt" || true)"

# Document shapes made of many small parts, from a quarter of a million to two
# million parts: short sections, one long bullet list, one long table (its
# rows in the SIDECAR). Times are user processor seconds of one build each,
# with the ratio to the size before: linear work about doubles per doubling.
front_matter='Many Parts\n\n Author: Ada\n Version: v2026.04.19\n\n'
make_shape() {
  local shape="$1" parts="$2" dir="$scratch/$1-$2"
  mkdir -p "$dir"
  case "$shape" in
    sections)
      { printf "$front_matter"; seq 1 "$parts" | awk '{ printf "%s%d. S\n\nx\n", (NR > 1 ? "\n" : ""), $1 }'; } >"$dir/input.vlm" ;;
    list)
      { printf "$front_matter"; printf '1. List\n\n'; seq 1 "$parts" | awk '{ printf "- item %d\n", $1 }'; } >"$dir/input.vlm" ;;
    table)
      printf "${front_matter}1. Data\n\nx\n" >"$dir/input.vlm"
      mkdir -p "$dir/SIDECAR"
      { printf 'injections:\n  - type: table\n    target: {section: "1"}\n    data_source: |\n'
        seq 1 "$parts" | awk '{ printf "      row %d,%d\n", $1, $1 * 7 }'; } >"$dir/SIDECAR/sidecar.yaml" ;;
  esac
}
# Each shape is also counted by instructions (callgrind, one build each),
# which does not depend on the machine's load: linear work doubles exactly
# with the parts. That takes about a quarter of an hour;
# VELLUMO_BENCH_SHAPE_INSTRUCTIONS=0 leaves it out.
count_shapes="${VELLUMO_BENCH_SHAPE_INSTRUCTIONS:-1}"
shape_counts=()
echo
echo "== Document shapes (build of a project: user seconds, peak memory)"
for shape in sections list table; do
  previous=""
  previous_count=""
  for parts in 250000 500000 1000000 2000000; do
    make_shape "$shape" "$parts"
    dir="$scratch/$shape-$parts"
    bytes=$(( $(wc -c <"$dir/input.vlm") + $( [ -f "$dir/SIDECAR/sidecar.yaml" ] && wc -c <"$dir/SIDECAR/sidecar.yaml" || echo 0) ))
    read -r user kb < <(/usr/bin/time -f '%U %M' "$cli" build "$dir" 2>&1 >/dev/null | tail -1)
    printf '  %-8s %8s parts  %9s bytes  %6.2f s  %8.1f MB  (%.1f x the source)%s\n' "$shape" "$parts" "$bytes" "$user" \
      "$(awk -v kb="$kb" 'BEGIN { print kb / 1024 }')" "$(awk -v kb="$kb" -v b="$bytes" 'BEGIN { print kb * 1024 / b }')" \
      "$([ -n "$previous" ] && awk -v a="$previous" -v b="$user" 'BEGIN { if (a > 0) printf "  %.2f x the time before", b / a }')"
    previous="$user"
    if [ "$count_shapes" != 0 ]; then
      count=$(valgrind --tool=callgrind --callgrind-out-file="$scratch/callgrind.out" "$cli" build "$dir" 2>&1 >/dev/null |
        awk '/Collected :/ { print $NF }')
      shape_counts+=("$(printf '  %-8s %8s parts  %14s instructions  %7.1f per part%s' "$shape" "$parts" "$count" \
        "$(awk -v n="$count" -v p="$parts" 'BEGIN { print n / p }')" \
        "$([ -n "$previous_count" ] && awk -v a="$previous_count" -v b="$count" 'BEGIN { printf "  %.3f x the size before", b / a }')")")
      previous_count="$count"
    fi
    rm -rf "$dir"
  done
done
if [ "$count_shapes" != 0 ]; then
  echo
  echo "== Document shapes by instructions (build of a project, callgrind)"
  printf '%s\n' "${shape_counts[@]}"
fi

echo
echo "== Micro-benchmarks"
"$build_dir/bench/vellumo-bench" --benchmark_filter="$filter" \
  --benchmark_out="$scratch/micro.csv" --benchmark_out_format=csv

# Running text: very long words against ordinary prose, per byte.
bytes_per_second() { awk -F, -v name="\"$1\"" '$1 == name { print $6 }' "$scratch/micro.csv"; }
prose="$(bytes_per_second "BM_RenderInlineProse/1048576")"
long_words="$(bytes_per_second "BM_RenderInlineLongWords")"
dotted_words="$(bytes_per_second "BM_RenderInlineLongDottedWords")"
if [ -n "$prose" ] && [ -n "$long_words" ] && [ -n "$dotted_words" ]; then
  echo
  echo "== render_inline cost per byte relative to prose (at most about 3 expected)"
  printf '  10,000-character words:        %s\n' "$(ratio "$prose" "$long_words")"
  printf '  10,000-character dotted words: %s\n' "$(ratio "$prose" "$dotted_words")"
fi
