#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   scripts/test.sh             unit, end-to-end and browser tests (Release build)
#   scripts/test.sh --sanitize  the same tests under ASan + UBSan, then a short fuzzing run
#   scripts/test.sh --windows   the Windows build, its tests under Wine, byte-identical outputs
set -euo pipefail
source "$(dirname "$0")/lib.sh"

mode="${1:-default}"

# Opens the sample project's page, the live preview and the built Guide in
# headless Chromium (Debian's package, driven by the pinned playwright-core)
# and saves a screenshot of the sample page in the build dir.
run_browser_test() {
  local build_dir="$1" browser_dir="$VELLUMO_ROOT/vellumo-cli/tests/browser"
  command -v npm >/dev/null || ensure_packages nodejs npm
  (cd "$browser_dir" && npm ci --no-audit --no-fund --loglevel=error)
  VELLUMO_CLI="$build_dir/vellumo-cli/vellumo-cli" VELLUMO_SCREENSHOT="$build_dir/sample-page.png" \
    VELLUMO_GUIDE="$build_dir/docs/guide.html" \
    node --test "$browser_dir/"
  echo "Screenshot of the sample page: $build_dir/sample-page.png"
}
case "$mode" in
  default)
    ensure_packages "${VELLUMO_BUILD_PACKAGES[@]}" "${VELLUMO_DOCS_TEST_PACKAGES[@]}" chromium
    build_dir="$VELLUMO_ROOT/build"
    configure_and_build "$build_dir" -DCMAKE_BUILD_TYPE=Release
    ctest --test-dir "$build_dir" --output-on-failure --parallel 2
    VELLUMO_LINUX_BUILD_DIR="$build_dir" "$VELLUMO_ROOT/tests/package/deb-install.sh"
    run_browser_test "$build_dir"
    ;;
  --sanitize)
    # The whole suite under ASan + UBSan (clang), then every fuzzing harness
    # for ten seconds from its corpus and its saved regressions.
    ensure_packages "${VELLUMO_BUILD_PACKAGES[@]}" "${VELLUMO_SANITIZE_PACKAGES[@]}" "${VELLUMO_DOCS_TEST_PACKAGES[@]}"
    configure_sanitizer_build
    cmake --build "$VELLUMO_SANITIZE_BUILD_DIR"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --test-dir "$VELLUMO_SANITIZE_BUILD_DIR" --output-on-failure --parallel 2
    "$VELLUMO_ROOT/scripts/fuzz.sh" 10
    ;;
  --windows)
    # The Windows build (scripts/build-windows.sh), its unit, end-to-end and
    # fuzz-replay tests under Wine in a fresh prefix, then the Windows
    # program's outputs against the Linux program's, byte for byte. The
    # hostile-input suite (10 MB inputs, minutes each under Wine) runs on Linux.
    "$VELLUMO_ROOT/scripts/build-windows.sh"
    build_dir="$VELLUMO_ROOT/build-windows"
    export WINEPREFIX="$build_dir/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    wineserver -k >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1
    ctest --test-dir "$build_dir" --output-on-failure --parallel 2
    ensure_packages "${VELLUMO_BUILD_PACKAGES[@]}"
    linux_dir="${VELLUMO_LINUX_BUILD_DIR:-$VELLUMO_ROOT/build}"
    configure_build "$linux_dir" -DCMAKE_BUILD_TYPE=Release
    cmake --build "$linux_dir" --target vellumo-cli
    "$VELLUMO_ROOT/scripts/check-windows-outputs.sh" "$linux_dir/vellumo-cli/vellumo-cli" \
      "$build_dir/vellumo-cli/vellumo-cli.exe" "$build_dir/identical-outputs"
    # The Windows archive: the program, the Guide, the license texts.
    VELLUMO_LINUX_BUILD_DIR="$linux_dir" "$VELLUMO_ROOT/scripts/package.sh" --windows
    ;;
  *)
    echo "usage: scripts/test.sh [--sanitize | --windows]" >&2
    exit 2
    ;;
esac
