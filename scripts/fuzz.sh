#!/usr/bin/env bash
# Builds the libFuzzer harnesses under ASan + UBSan (in the sanitizer build
# directory that scripts/test.sh --sanitize shares) and runs each one for
# SECONDS seconds, one process at a time, starting from its committed corpus
# and its saved regressions. New corpus entries go to a scratch directory, not
# to the repository. Fails when any harness crashes, and says where the input is.
#   scripts/fuzz.sh [SECONDS] [HARNESS...]     (default: 10 seconds, every harness)
set -euo pipefail
source "$(dirname "$0")/lib.sh"

seconds="${1:-10}"
[ $# -gt 0 ] && shift
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
  echo "usage: scripts/fuzz.sh [SECONDS] [HARNESS...]" >&2
  exit 2
fi

fuzz_dir="$VELLUMO_ROOT/fuzz"
if [ $# -gt 0 ]; then
  harnesses=("$@")
else
  harnesses=()
  for source in "$fuzz_dir"/*_fuzzer.cpp; do
    name="$(basename "$source")"
    harnesses+=("${name%_fuzzer.cpp}")
  done
fi

ensure_packages "${VELLUMO_BUILD_PACKAGES[@]}" "${VELLUMO_SANITIZE_PACKAGES[@]}"
build_dir="$VELLUMO_SANITIZE_BUILD_DIR"
configure_sanitizer_build
targets=()
for harness in "${harnesses[@]}"; do targets+=("fuzz_$harness"); done
cmake --build "$build_dir" --target "${targets[@]}"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/vellumo-fuzz.XXXXXX")"
export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=()
for harness in "${harnesses[@]}"; do
  new_corpus="$scratch/$harness/corpus"
  artifacts="$scratch/$harness/artifacts/"
  log="$scratch/$harness/fuzz.log"
  mkdir -p "$new_corpus" "$artifacts"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$artifacts")
  dictionary="$fuzz_dir/dictionaries/$harness.dict"
  [ -f "$dictionary" ] && options+=(-dict="$dictionary")
  seeds=("$fuzz_dir/corpus/$harness")
  [ -d "$fuzz_dir/regressions/$harness" ] && seeds+=("$fuzz_dir/regressions/$harness")

  echo "== $harness: ${seconds}s"
  if "$build_dir/fuzz/fuzz_$harness" "${options[@]}" "$new_corpus" "${seeds[@]}" >"$log" 2>&1; then
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log" | sed 's/^/   /'
  else
    failed+=("$harness")
    tail -n 60 "$log"
    echo "!! $harness failed; full log: $log"
    for input in "$artifacts"*; do
      [ -e "$input" ] || continue
      echo "!! input: $input"
      echo "!!   replay: $build_dir/fuzz/fuzz_$harness $input"
      echo "!!   keep as a regression: cp $input $fuzz_dir/regressions/$harness/"
    done
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing failed: ${failed[*]} (scratch directory kept: $scratch)"
  exit 1
fi
rm -rf "$scratch"
echo "Fuzzing passed: ${#harnesses[@]} harnesses, ${seconds}s each"
