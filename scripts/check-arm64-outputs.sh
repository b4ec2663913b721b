#!/usr/bin/env bash
# Checks that the ARM64 program, run under qemu-user, writes the same bytes as
# the x86-64 program: the sample project (init + build: every sample file, the
# BASE AST, the FINAL AST and the page, also against the golden fixtures),
# `parse` of the sample source, a project directory named "Übersicht", whose
# outputs must be named after it, and the Vellumo Guide (its page and both
# trees, also against the page the x86-64 build made).
#
#   scripts/check-arm64-outputs.sh X86_64_PROGRAM ARM64_PROGRAM WORK_DIR [GUIDE_PAGE]
#
# Prints the number of files compared; the status is 1 when one differs.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

native_cli="$(realpath "$1")"
arm64_cli="$(realpath "$2")"
work_dir="$(realpath -m "$3")"
guide_page="${4:-}"
qemu="$(command -v qemu-aarch64-static || command -v qemu-aarch64)"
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
mkdir -p "$work_dir/x86_64" "$work_dir/arm64"

# Runs one command with both programs, each in its own directory.
run_both() {
  (cd "$work_dir/x86_64" && "$native_cli" "$@")
  (cd "$work_dir/arm64" && "$qemu" "$arm64_cli" "$@")
}

run_both init demo
run_both build demo
while IFS= read -r -d '' file; do
  check_same "$work_dir/x86_64/$file" "$work_dir/arm64/$file"
done < <(cd "$work_dir/x86_64" && find demo -type f -print0)
for output in demo.base_ast.json demo.final_ast.json demo.html; do
  check_same "$VELLUMO_ROOT/vellumo-cli/tests/fixtures/sample/$output" "$work_dir/arm64/demo/$output"
done

cp "$VELLUMO_ROOT/vellumo-cli/sample/input.vlm" "$work_dir/x86_64/sample.vlm"
cp "$VELLUMO_ROOT/vellumo-cli/sample/input.vlm" "$work_dir/arm64/sample.vlm"
run_both parse sample.vlm -o sample.json
check_same "$work_dir/x86_64/sample.json" "$work_dir/arm64/sample.json"
check_same "$VELLUMO_ROOT/vellumo-cli/tests/fixtures/sample/demo.base_ast.json" "$work_dir/arm64/sample.json"

project="Übersicht"
run_both init "$project"
run_both build "$project"
for output in "$project.html" "$project.base_ast.json" "$project.final_ast.json"; do
  check_exists "$work_dir/arm64/$project/$output"
  check_same "$work_dir/x86_64/$project/$output" "$work_dir/arm64/$project/$output"
done

# The Guide's project, put together as docs/CMakeLists.txt does, built by both.
sample_sidecar="$VELLUMO_ROOT/vellumo-cli/sample/SIDECAR"
for side in x86_64 arm64; do
  guide="$work_dir/$side/guide"
  mkdir -p "$guide/SIDECAR/assets/imgs"
  cp -r "$sample_sidecar/css" "$sample_sidecar/templates" "$guide/SIDECAR/"
  cp "$sample_sidecar/assets/imgs/header.svg" "$guide/SIDECAR/assets/imgs/"
  cp "$VELLUMO_ROOT/docs/guide/input.vlm" "$guide/"
  cp "$VELLUMO_ROOT/docs/guide/SIDECAR/sidecar.yaml" "$guide/SIDECAR/"
done
run_both build guide --sandbox -o guide.html --base-json guide.base_ast.json --final-json guide.final_ast.json
for output in guide.html guide.base_ast.json guide.final_ast.json; do
  check_exists "$work_dir/arm64/$output"
  check_same "$work_dir/x86_64/$output" "$work_dir/arm64/$output"
done
[ -z "$guide_page" ] || check_same "$guide_page" "$work_dir/arm64/guide.html"

if [ "$failures" -ne 0 ]; then
  echo "ARM64 outputs: $failures of $checked comparisons failed" >&2
  exit 1
fi
echo "ARM64 outputs: all $checked files byte-identical to the x86-64 program's, the fixtures and the Guide"
