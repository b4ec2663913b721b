#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   scripts/test.sh             unit, end-to-end and browser tests (Release build)
#   scripts/test.sh --sanitize  the same tests under ASan + UBSan, the layout and clang-tidy checks,
#                               then a short fuzzing run
#   scripts/test.sh --windows   the Windows build, its tests under Wine, byte-identical outputs
#   scripts/test.sh --arm64     the Linux on ARM64 build, its tests under qemu-user, byte-identical
#                               outputs, the arm64 packages
#   scripts/test.sh --arm64 e2e the same with only the end-to-end tests (what CI runs)
set -euo pipefail
source "$(dirname "$0")/lib.sh"

mode="${1:-default}"

# Opens the sample project's page, the live preview and the built Guide in
# headless Chromium (Debian's package, driven by the pinned playwright-core)
# and saves a screenshot of the sample page in the build dir. The W3C
# validator (npm's vnu-jar) runs on Debian's Java.
run_browser_test() {
  local build_dir="$1" browser_dir="$VELLUMO_ROOT/vellumo-cli/tests/browser"
  command -v npm >/dev/null || ensure_packages nodejs npm
  command -v java >/dev/null || ensure_packages default-jre-headless
  (cd "$browser_dir" && npm ci --no-audit --no-fund --loglevel=error)
  VELLUMO_CLI="$build_dir/vellumo-cli/vellumo-cli" VELLUMO_SCREENSHOT="$build_dir/sample-page.png" \
    VELLUMO_GUIDE="$build_dir/docs/guide.html" \
    node --test "$browser_dir/"
  echo "Screenshot of the sample page: $build_dir/sample-page.png"
}
# The ARM64 tests that test the emulator rather than the program: qemu-user
# shows its own /proc/self/maps, a regular file with a size, and reserves the
# guest's address space up front, so an address-space limit (ulimit -v) ends
# the emulator, not the program's allocation.
VELLUMO_QEMU_SKIPPED_TESTS="OpenFiles.ProcFilesOfSizeZeroAreNotRegularFiles:ServeHostileTest.ARebuildOutOfMemoryIsAFailedBuild:MemoryLimit.*:BoundedReads.FilesOfSizeZeroThatYieldBytesAreNotRegularFiles"

case "$mode" in
  default)
    ensure_packages "${VELLUMO_BUILD_PACKAGES[@]}" "${VELLUMO_DOCS_TEST_PACKAGES[@]}" chromium
    build_dir="$VELLUMO_ROOT/build"
    configure_and_build "$build_dir" -DCMAKE_BUILD_TYPE=Release
    ctest --test-dir "$build_dir" --output-on-failure --parallel 2
    # The Guide's build from source in a fresh clone, the two Debian packages,
    # then the apt repository made of them.
    "$VELLUMO_ROOT/tests/package/fresh-clone.sh"
    VELLUMO_LINUX_BUILD_DIR="$build_dir" "$VELLUMO_ROOT/tests/package/deb-install.sh"
    VELLUMO_LINUX_BUILD_DIR="$build_dir" "$VELLUMO_ROOT/tests/package/apt-repo.sh"
    run_browser_test "$build_dir"
    ;;
  --sanitize)
    # The whole suite under ASan + UBSan (clang), the code's layout and
    # clang-tidy's checks on the same build, then every fuzzing harness for
    # ten seconds from its corpus and its saved regressions.
    ensure_packages "${VELLUMO_BUILD_PACKAGES[@]}" "${VELLUMO_SANITIZE_PACKAGES[@]}" "${VELLUMO_DOCS_TEST_PACKAGES[@]}" \
      "${VELLUMO_CODE_CHECK_PACKAGES[@]}"
    configure_sanitizer_build
    cmake --build "$VELLUMO_SANITIZE_BUILD_DIR"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --test-dir "$VELLUMO_SANITIZE_BUILD_DIR" --output-on-failure --parallel 2
    (cd "$VELLUMO_ROOT" && git ls-files -z '*.cpp' '*.hpp' '*.h' '*.c' | xargs -0 clang-format-16 --dry-run --Werror)
    "$VELLUMO_ROOT/scripts/tidy.sh" "$VELLUMO_SANITIZE_BUILD_DIR"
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
  --arm64)
    # The ARM64 cross build (scripts/build-arm64.sh), its test programs under
    # qemu-user (the programs they start run through qemu-user-static's binfmt
    # entries), then the ARM64 program's outputs against the x86-64 program's,
    # byte for byte, and the arm64 packages. With "e2e", only the end-to-end
    # tests and what they need are built and run. The hostile-input suite
    # runs on x86-64.
    build_dir="${VELLUMO_ARM64_BUILD_DIR:-$VELLUMO_ROOT/build-arm64}"
    scope="${2:-all}"
    if [ "$scope" = e2e ]; then
      VELLUMO_ARM64_BUILD_DIR="$build_dir" "$VELLUMO_ROOT/scripts/build-arm64.sh" \
        --target vellumo-cli cli_e2e_tests serve_e2e_tests init_minimal_e2e_tests lsp_e2e_tests vellumo-embed-example
    else
      VELLUMO_ARM64_BUILD_DIR="$build_dir" "$VELLUMO_ROOT/scripts/build-arm64.sh"
    fi
    [ -e /proc/sys/fs/binfmt_misc/qemu-aarch64 ] || update-binfmts --enable qemu-aarch64 ||
      { echo "cannot enable qemu-user-static's binfmt entry for ARM64 programs" >&2; exit 1; }
    tests=()
    [ "$scope" = e2e ] && tests=(-R 'e2e|embed_example')
    GTEST_FILTER="-$VELLUMO_QEMU_SKIPPED_TESTS" \
      ctest --test-dir "$build_dir" --output-on-failure --parallel 2 "${tests[@]}"
    ensure_packages "${VELLUMO_BUILD_PACKAGES[@]}"
    linux_dir="${VELLUMO_LINUX_BUILD_DIR:-$VELLUMO_ROOT/build}"
    configure_build "$linux_dir" -DCMAKE_BUILD_TYPE=Release
    cmake --build "$linux_dir" --target vellumo-cli vellumo-guide
    "$VELLUMO_ROOT/scripts/check-arm64-outputs.sh" "$linux_dir/vellumo-cli/vellumo-cli" \
      "$build_dir/vellumo-cli/vellumo-cli" "$build_dir/identical-outputs" "$linux_dir/docs/guide.html"
    if [ "$scope" != e2e ]; then
      export VELLUMO_LINUX_BUILD_DIR="$linux_dir" VELLUMO_ARM64_BUILD_DIR="$build_dir"
      "$VELLUMO_ROOT/scripts/package.sh" --arm64
      # The release archives twice: the same bytes both times.
      "$VELLUMO_ROOT/scripts/package.sh" --archives
      rm -rf "$build_dir/first-release"
      cp -r "$linux_dir/release" "$build_dir/first-release"
      "$VELLUMO_ROOT/scripts/package.sh" --archives
      diff -r "$build_dir/first-release" "$linux_dir/release" ||
        { echo "two runs of package.sh --archives gave different files" >&2; exit 1; }
      echo "release files: the same bytes in two runs"
    fi
    ;;
  *)
    echo "usage: scripts/test.sh [--sanitize | --windows | --arm64 [e2e]]" >&2
    exit 2
    ;;
esac
