#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy, every warning an error) on the
# program's own translation units: the libraries and the program, not tests,
# benchmarks or fuzzing harnesses.
#   scripts/tidy.sh BUILD_DIR [FILE...]
# BUILD_DIR holds a compile_commands.json from clang (the sanitizer build's).
# A unit that passed is remembered under ~/.cache/vellumo-tidy by a hash of
# its preprocessed text, the flags and the checks, so that a run checks only
# what changed since a run that passed; a finding is never remembered.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build_dir="${1:?usage: scripts/tidy.sh BUILD_DIR [FILE...]}"
shift
tidy="${VELLUMO_CLANG_TIDY:-clang-tidy-16}"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/vellumo-tidy"
mkdir -p "$cache"

# The program's own units, from the compilation database, or those named.
own_units() {
  python3 - "$build_dir/compile_commands.json" "$VELLUMO_ROOT" <<'PY'
import json, sys
root = sys.argv[2] + "/"
for entry in json.load(open(sys.argv[1])):
    path = entry["file"]
    rel = path[len(root):] if path.startswith(root) else None
    if rel and rel.split("/")[0] in ("ast", "platform", "vellumo-parser", "vellumo-inject", "vellumo-render",
                                      "vellumo-check", "vellumo-cli") and "/tests/" not in rel:
        print(path)
PY
}

# The command that compiles FILE, as words, for preprocessing it.
compile_command() {
  python3 - "$build_dir/compile_commands.json" "$1" <<'PY'
import json, shlex, sys
for entry in json.load(open(sys.argv[1])):
    if entry["file"] == sys.argv[2]:
        words = shlex.split(entry["command"]) if "command" in entry else entry["arguments"]
        out = [w for i, w in enumerate(words) if w != "-o" and (i == 0 or words[i - 1] != "-o")]
        print(entry["directory"])
        print("\n".join(w for w in out if w != "-c" and w != "ccache"))
        break
PY
}

# Checks one unit unless a run with the same inputs passed; prints its findings.
check_unit() {
  local file="$1" lines directory key
  mapfile -t lines < <(compile_command "$file")
  directory="${lines[0]}"
  # Paths inside the checkout count from its root, so that checkouts in other
  # places share what passed.
  key=$( { "$tidy" --version; cat "$VELLUMO_ROOT/.clang-tidy"; printf '%s\n' "${lines[@]:1}";
           (cd "$directory" && "${lines[@]:1}" -E -P -o - 2>/dev/null); } |
         sed "s|$VELLUMO_ROOT|@ROOT@|g" | sha256sum | cut -d' ' -f1)
  [ -e "$cache/$key" ] && return 0
  if "$tidy" -p "$build_dir" --quiet "$file" >"$cache/$key.log" 2>&1; then
    mv "$cache/$key.log" "$cache/$key"
  else
    grep -E "(error|warning):" "$cache/$key.log" || cat "$cache/$key.log"
    rm -f "$cache/$key.log"
    return 1
  fi
}
export -f check_unit compile_command
export build_dir tidy cache VELLUMO_ROOT

units=("$@")
[ ${#units[@]} -eq 0 ] && mapfile -t units < <(own_units)
echo "clang-tidy: ${#units[@]} translation units" >&2
if printf '%s\0' "${units[@]}" | xargs -0 -n 1 -P "$(nproc)" bash -c 'check_unit "$0"'; then
  echo "clang-tidy: no findings" >&2
else
  echo "clang-tidy: findings above (checks in .clang-tidy)" >&2
  exit 1
fi
