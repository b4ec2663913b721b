#!/usr/bin/env bash
# Builds the Vellumo Guide with the program, as the docs target does, into a
# scratch directory: strict SIDECAR, --sandbox, no output on standard error,
# status 0; then checks that no word of the page is linked by accident.
#   guide-build.sh PROGRAM GUIDE_DIR
set -euo pipefail
cli="$(realpath "$1")"
guide="$(realpath "$2")"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

status=0
"$cli" build "$guide" --sandbox -o "$scratch/guide.html" --base-json "$scratch/base.json" \
    --final-json "$scratch/final.json" 2>"$scratch/stderr" || status=$?
if [ "$status" -ne 0 ] || [ -s "$scratch/stderr" ]; then
    echo "building the Guide ended with status $status:"
    cat "$scratch/stderr"
    exit 1
fi
python3 "$(dirname "$0")/../tools/guide.py" check-page "$scratch/guide.html"
echo "the Guide builds: $(wc -c <"$scratch/guide.html") bytes"
