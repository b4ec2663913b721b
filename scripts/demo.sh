#!/usr/bin/env bash
# Installs what is missing, builds vellumo-cli and the Vellumo Guide (only those
# two targets, not the tests), writes the sample project into a fresh directory
# with `init`, builds it with `build`, and prints where the pages are.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

ensure_packages "${VELLUMO_BUILD_PACKAGES[@]}"
build_dir="$VELLUMO_ROOT/build"
configure_build "$build_dir" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" --target vellumo-cli vellumo-guide
cli="$build_dir/vellumo-cli/vellumo-cli"

demo_parent="$(mktemp -d "${TMPDIR:-/tmp}/vellumo-demo.XXXXXX")"
project="$demo_parent/demo"
"$cli" init "$project"
"$cli" build "$project"

echo "Sample project: $project"
echo "HTML page:      $project/demo.html"
echo "The Guide:      $build_dir/docs/guide.html"
