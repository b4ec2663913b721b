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
source "$(dirname "$0")/output-compare.sh"

native_cli="$(realpath "$1")"
arm64_cli="$(realpath "$2")"
guide_page="${4:-}"
qemu="$(command -v qemu-aarch64-static || command -v qemu-aarch64)"
export LC_ALL=C.UTF-8

run_reference() { "$native_cli" "$@"; }
run_tested() { "$qemu" "$arm64_cli" "$@"; }

start_comparison "$(realpath -m "$3")" x86_64 arm64
compare_sample_projects

# The Guide's project, put together as docs/CMakeLists.txt does, built by both.
for dir in "$reference_dir" "$tested_dir"; do
  guide="$dir/guide"
  mkdir -p "$guide"
  cp -r "$VELLUMO_ROOT/docs/guide/SIDECAR" "$guide/"
  cp "$VELLUMO_ROOT/docs/guide/input.vlm" "$guide/"
done
run_both build guide --sandbox -o guide.html --base-json guide.base_ast.json --final-json guide.final_ast.json
for output in guide.html guide.base_ast.json guide.final_ast.json; do
  check_exists "$tested_dir/$output"
  check_same "$reference_dir/$output" "$tested_dir/$output"
done
[ -z "$guide_page" ] || check_same "$guide_page" "$tested_dir/guide.html"

finish_comparison "ARM64 outputs" "the x86-64 program's, the fixtures and the Guide"
