#!/usr/bin/env bash
# The language server with a real client: headless Neovim, set up with the
# shipped snippet (editors/nvim/vellumo.lua) to run PROGRAM as `PROGRAM lsp`,
# opens three projects that `init` wrote and reports what it shows
# (nvim_lsp_test.lua); this script then checks that
# - the error put into a source is shown at its line, with the code source;
# - the definition of a SIDECAR target section is its heading line in input.vlm;
# - formatting a source whose lines end in spaces gives the source without them.
#   nvim_lsp_test.sh PROGRAM EDITORS_DIR
# Exits with 77 (skipped) when nvim is not installed.
set -euo pipefail
cli="$(realpath "$1")"
editors="$(realpath "$2")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

if ! command -v nvim >/dev/null; then
    echo "skipped: nvim is not installed (Debian package neovim; scripts/test.sh installs it)"
    exit 77
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
work="$(realpath "$work")"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

for project in broken sample spaces pristine; do
    "$cli" init "$work/$project" >/dev/null
done
# broken: the section after 2.1 is numbered 2.4.
error_line="$(grep -n '^2\.2 ' "$work/broken/input.vlm" | cut -d: -f1)"
sed -i "${error_line}s/^2\.2 /2.4 /" "$work/broken/input.vlm"
# spaces: every line ends in two spaces.
sed -i 's/$/  /' "$work/spaces/input.vlm"

status=0
env XDG_CONFIG_HOME="$work/xdg/config" XDG_DATA_HOME="$work/xdg/data" XDG_STATE_HOME="$work/xdg/state" \
    XDG_CACHE_HOME="$work/xdg/cache" VELLUMO_CLI="$cli" VELLUMO_NVIM_SNIPPET="$editors/nvim/vellumo.lua" \
    VELLUMO_EDITOR_TEST_DIR="$work" \
    timeout --kill-after=10 120 nvim --headless --clean -n -u NONE -c "luafile $here/nvim_lsp_test.lua" \
    </dev/null >"$work/nvim.out" 2>&1 || status=$?
results="$work/results.txt"

# The value of KEY in the results (the first one).
result() {
    sed -n "s/^$1=//p" "$results" | head -n 1
}

if [ "$status" -ne 0 ]; then
    fail "nvim ended with status $status (124: it ran for 120 seconds)"
fi
if [ ! -f "$results" ] || ! grep -qx 'done=1' "$results"; then
    fail "nvim wrote no results"
    touch "$results"
fi
while read -r line; do
    fail "in nvim: ${line#error=}"
done < <(grep '^error=' "$results" || true)

grep -q "^diagnostic=$error_line source " "$results" ||
    fail "no error with the code source at line $error_line of broken/input.vlm; shown: $(grep '^diagnostic=' "$results" | tr '\n' ' ')"

section="$(result definition_section)"
heading_line=""
[ -n "$section" ] && heading_line="$(grep -n "^${section//./\\.} " "$work/sample/input.vlm" | cut -d: -f1 | head -n 1)"
[ "$(result definition_file)" = "$work/sample/input.vlm" ] ||
    fail "the definition of section \"$section\" is in '$(result definition_file)', not sample/input.vlm"
[ -n "$heading_line" ] && [ "$(result definition_line)" = "$heading_line" ] ||
    fail "the definition of section \"$section\" is line '$(result definition_line)', its heading is line $heading_line"

[ "$(result format_edits)" != "" ] && [ "$(result format_edits)" != 0 ] ||
    fail "formatting sent '$(result format_edits)' edits"
cmp -s "$work/formatted.vlm" "$work/pristine/input.vlm" ||
    fail "the formatted source is not the source without its trailing spaces: $(diff "$work/pristine/input.vlm" "$work/formatted.vlm" 2>&1 | head -n 10)"

if [ "$failures" -ne 0 ]; then
    echo "== results"
    cat "$results"
    echo "== nvim's output"
    cat "$work/nvim.out"
    echo
    echo "== Neovim's language server log"
    tail -n 40 "$work/xdg/cache/nvim/lsp.log" 2>/dev/null || echo "(none)"
    exit 1
fi
echo "Neovim: the error at its line, the jump from SIDECAR target $section to its heading, trailing spaces formatted away"
