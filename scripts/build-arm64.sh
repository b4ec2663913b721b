#!/usr/bin/env bash
# Cross-builds the program and every test program for Linux on ARM64 with
# Debian's cross compilers (crossbuild-essential-arm64) and Debian's arm64
# libraries, installed beside the machine's own (multiarch), so that
# build-arm64/vellumo-cli/vellumo-cli runs on an ARM64 Debian with the same
# packages as the x86-64 program.
#
#   scripts/build-arm64.sh                     builds into build-arm64/ (or $VELLUMO_ARM64_BUILD_DIR)
#   scripts/build-arm64.sh --target vellumo-cli   only the named targets
#
# The first run adds the arm64 architecture to dpkg (dpkg --add-architecture
# arm64) and installs the arm64 libraries with apt-get. yaml-cpp's -dev package
# cannot be installed for two architectures at once, so its arm64 package (with
# its library package) is unpacked into ~/.cache/vellumo/arm64-deps/ (or
# $VELLUMO_ARM64_DEPS_DIR) instead; the library itself is installed, for the
# program to run. scripts/test.sh --arm64 runs the tests under qemu-user.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build_dir="${VELLUMO_ARM64_BUILD_DIR:-$VELLUMO_ROOT/build-arm64}"
deps_dir="${VELLUMO_ARM64_DEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/vellumo/arm64-deps}"
toolchain="$VELLUMO_ROOT/cmake/aarch64-linux-gnu.cmake"
jobs=2

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  echo "Adding the arm64 architecture to dpkg" >&2
  "${sudo[@]}" dpkg --add-architecture arm64
  VELLUMO_APT_UPDATED=
  "${sudo[@]}" apt-get update -qq
  VELLUMO_APT_UPDATED=1
fi
ensure_packages "${VELLUMO_ARM64_PACKAGES[@]}"

# yaml-cpp's arm64 -dev and library packages, unpacked once per version.
yaml_cpp_version="$(dpkg-query -W -f='${Version}' "libyaml-cpp-dev:amd64")"
stamp="$deps_dir/stamps/yaml-cpp"
if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$yaml_cpp_version" ]; then
  echo "Unpacking yaml-cpp $yaml_cpp_version for arm64 into $deps_dir" >&2
  rm -rf "$deps_dir"
  mkdir -p "$deps_dir/debs" "$deps_dir/stamps"
  library="$(dpkg-query -W -f='${Package}' "libyaml-cpp0*:arm64" | head -n 1)"
  (cd "$deps_dir/debs" && apt-get download -qq "libyaml-cpp-dev:arm64=$yaml_cpp_version" \
    "$library:arm64=$yaml_cpp_version")
  for deb in "$deps_dir"/debs/*.deb; do
    dpkg-deb -x "$deb" "$deps_dir"
  done
  printf '%s' "$yaml_cpp_version" >"$stamp"
fi

# The hostile-input suite (10 MB inputs, address-space limits that qemu cannot
# run under) runs on x86-64 only.
cmake -S "$VELLUMO_ROOT" -B "$build_dir" -G Ninja "${VELLUMO_COMPILER_CACHE[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DVELLUMO_BUILD_HOSTILE_TESTS=OFF -DVELLUMO_ARM64_PREFIX="$deps_dir/usr" \
  >/dev/null
cmake --build "$build_dir" -j "$jobs" "$@"
echo "ARM64 program: $build_dir/vellumo-cli/vellumo-cli" >&2
