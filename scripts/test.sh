#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   scripts/test.sh             unit, end-to-end and browser tests (Release build)
#   scripts/test.sh --sanitize  the same unit and end-to-end tests under ASan + UBSan
set -euo pipefail
source "$(dirname "$0")/lib.sh"

mode="${1:-default}"
ensure_packages "${VELLUMO_BUILD_PACKAGES[@]}"

case "$mode" in
  default)
    build_dir="$VELLUMO_ROOT/build"
    configure_and_build "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    ctest --test-dir "$build_dir" --output-on-failure
    ;;
  --sanitize)
    ensure_packages clang libclang-rt-14-dev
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
