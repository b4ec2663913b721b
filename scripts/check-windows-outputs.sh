#!/usr/bin/env bash
# Checks that the Windows program, run under Wine, writes the same bytes as the
# Linux program: the sample project (init + build: every sample file, the BASE
# AST, the FINAL AST and the page), `parse` of the sample source, and
# a project directory named "Übersicht", whose outputs must be named after it.
#
#   scripts/check-windows-outputs.sh LINUX_PROGRAM WINDOWS_PROGRAM WORK_DIR
#
# Wine's settings (WINEPREFIX and so on) come from the environment.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

linux_cli="$(realpath "$1")"
windows_cli="$(realpath "$2")"
work_dir="$(realpath -m "$3")"
# Wine turns arguments and file names into UTF-16 by the locale's encoding.
export LC_ALL=C.UTF-8

failures=0
checked=0
check_same() {
  checked=$((checked + 1))
  if cmp -s "$1" "$2"; then
    return 0
  fi
  echo "DIFFERS: $1 and $2" >&2
  failures=$((failures + 1))
}
check_exists() {
  [ -f "$1" ] && return 0
  echo "MISSING: $1" >&2
  failures=$((failures + 1))
}

rm -rf "$work_dir"
mkdir -p "$work_dir/linux" "$work_dir/windows"

# Runs one command with both programs, each in its own directory.
run_both() {
  (cd "$work_dir/linux" && "$linux_cli" "$@")
  (cd "$work_dir/windows" && wine "$windows_cli" "$@")
}

run_both init demo
run_both build demo
while IFS= read -r -d '' file; do
  check_same "$work_dir/linux/$file" "$work_dir/windows/$file"
done < <(cd "$work_dir/linux" && find demo -type f -print0)
for output in demo.base_ast.json demo.final_ast.json demo.html; do
  check_same "$VELLUMO_ROOT/vellumo-cli/tests/fixtures/sample/$output" "$work_dir/windows/demo/$output"
done

cp "$VELLUMO_ROOT/vellumo-cli/sample/input.vlm" "$work_dir/linux/sample.vlm"
cp "$VELLUMO_ROOT/vellumo-cli/sample/input.vlm" "$work_dir/windows/sample.vlm"
run_both parse sample.vlm -o sample.json
check_same "$work_dir/linux/sample.json" "$work_dir/windows/sample.json"
check_same "$VELLUMO_ROOT/vellumo-cli/tests/fixtures/sample/demo.base_ast.json" "$work_dir/windows/sample.json"

project="Übersicht"
run_both init "$project"
run_both build "$project"
for output in "$project.html" "$project.base_ast.json" "$project.final_ast.json"; do
  check_exists "$work_dir/windows/$project/$output"
  check_same "$work_dir/linux/$project/$output" "$work_dir/windows/$project/$output"
done

if [ "$failures" -ne 0 ]; then
  echo "Windows outputs: $failures of $checked comparisons failed" >&2
  exit 1
fi
echo "Windows outputs: all $checked files byte-identical to the Linux program's and the fixtures"
