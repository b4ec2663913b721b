#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   scripts/test.sh             unit, end-to-end and browser tests (Release build)
#   scripts/test.sh --sanitize  the same unit and end-to-end tests under ASan + UBSan
set -euo pipefail
source "$(dirname "$0")/lib.sh"

mode="${1:-default}"

# Opens the sample project's page in headless Chromium (Debian's package,
# driven by the pinned playwright-core) and saves a screenshot in the build dir.
run_browser_test() {
  local build_dir="$1" browser_dir="$VELLUMO_ROOT/vellumo-cli/tests/browser"
  command -v npm >/dev/null || ensure_packages nodejs npm
  (cd "$browser_dir" && npm ci --no-audit --no-fund --loglevel=error)
  VELLUMO_CLI="$build_dir/vellumo-cli/vellumo-cli" VELLUMO_SCREENSHOT="$build_dir/sample-page.png" \
    node --test "$browser_dir/"
  echo "Screenshot of the sample page: $build_dir/sample-page.png"
}
case "$mode" in
  default)
    ensure_packages "${VELLUMO_BUILD_PACKAGES[@]}" chromium
    build_dir="$VELLUMO_ROOT/build"
    configure_and_build "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    ctest --test-dir "$build_dir" --output-on-failure
    run_browser_test "$build_dir"
    ;;
  --sanitize)
    ensure_packages "${VELLUMO_BUILD_PACKAGES[@]}" clang libclang-rt-14-dev
    build_dir="$VELLUMO_ROOT/build-sanitize"
    CXX=clang++ configure_and_build "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DVELLUMO_SANITIZE=ON
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --test-dir "$build_dir" --output-on-failure
    ;;
  *)
    echo "usage: scripts/test.sh [--sanitize]" >&2
    exit 2
    ;;
esac
