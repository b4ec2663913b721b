# shellcheck shell=bash
# Compares, byte for byte, what two builds of the program write when given the
# same commands: the reference program (built for this machine) and the
# program under test (a Windows or ARM64 build, run through Wine or qemu-user).
# Sourced by check-windows-outputs.sh and check-arm64-outputs.sh, after
# scripts/lib.sh; do not run it.
#
# The sourcing script defines run_reference and run_tested, each running its
# program with the arguments given, then calls
#   start_comparison WORK_DIR REFERENCE_SIDE TESTED_SIDE   (one empty directory for each program)
#   run_both ARGUMENTS...   check_same FILE FILE   check_exists FILE
#   compare_sample_projects                                (what every build must write alike)
#   finish_comparison WHAT AGAINST                         (the summary; status 1 when a file differs)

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

# start_comparison WORK_DIR REFERENCE_SIDE TESTED_SIDE: the directories
# $reference_dir and $tested_dir, below WORK_DIR, emptied.
start_comparison() {
  work_dir="$1"
  reference_dir="$work_dir/$2"
  tested_dir="$work_dir/$3"
  rm -rf "$work_dir"
  mkdir -p "$reference_dir" "$tested_dir"
}

# Runs one command with both programs, each in its own directory.
run_both() {
  (cd "$reference_dir" && run_reference "$@")
  (cd "$tested_dir" && run_tested "$@")
}

# The sample project (init + build: every sample file, the BASE AST, the FINAL
# AST and the page, also against the golden fixtures), `parse` of the sample
# source, and a project directory named "Übersicht", whose outputs must be
# named after it.
compare_sample_projects() {
  local fixtures="$VELLUMO_ROOT/vellumo-cli/tests/fixtures/sample" file output project="Übersicht"
  run_both init demo
  run_both build demo
  while IFS= read -r -d '' file; do
    check_same "$reference_dir/$file" "$tested_dir/$file"
  done < <(cd "$reference_dir" && find demo -type f -print0)
  for output in demo.base_ast.json demo.final_ast.json demo.html; do
    check_same "$fixtures/$output" "$tested_dir/demo/$output"
  done

  cp "$VELLUMO_ROOT/vellumo-cli/sample/input.vlm" "$reference_dir/sample.vlm"
  cp "$VELLUMO_ROOT/vellumo-cli/sample/input.vlm" "$tested_dir/sample.vlm"
  run_both parse sample.vlm -o sample.json
  check_same "$reference_dir/sample.json" "$tested_dir/sample.json"
  check_same "$fixtures/demo.base_ast.json" "$tested_dir/sample.json"

  run_both init "$project"
  run_both build "$project"
  for output in "$project.html" "$project.base_ast.json" "$project.final_ast.json"; do
    check_exists "$tested_dir/$project/$output"
    check_same "$reference_dir/$project/$output" "$tested_dir/$project/$output"
  done
}

# finish_comparison WHAT AGAINST: "WHAT: all N files byte-identical to AGAINST",
# or the number of comparisons that failed and status 1.
finish_comparison() {
  if [ "$failures" -ne 0 ]; then
    echo "$1: $failures of $checked comparisons failed" >&2
    return 1
  fi
  echo "$1: all $checked files byte-identical to $2"
}
