#!/usr/bin/env bash
# Cross-builds the program and every test program for x86-64 Windows with
# Debian's mingw-w64 (POSIX threads), statically linked, so that
# build-windows/vellumo-cli/vellumo-cli.exe runs with nothing beside it.
#
#   scripts/build-windows.sh        builds into build-windows/ (or $VELLUMO_WINDOWS_BUILD_DIR)
#
# The libraries are built once per machine and kept in
# ~/.cache/vellumo/windows-deps/ (or $VELLUMO_WINDOWS_DEPS_DIR), outside the
# work tree, so that fresh clones and CI runs reuse them.
#
# The libraries come from Debian's source packages (PCRE2, yaml-cpp; see
# debian-sources.sh) and from Debian's GoogleTest sources, built once with the
# same toolchain and staged in the deps directory's prefix/; later runs reuse
# them. CLI11 and nlohmann-json are header-only: their installed headers and
# package files are staged there as well.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build_dir="${VELLUMO_WINDOWS_BUILD_DIR:-$VELLUMO_ROOT/build-windows}"
deps_dir="${VELLUMO_WINDOWS_DEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/vellumo/windows-deps}"
prefix="$deps_dir/prefix"
toolchain="$VELLUMO_ROOT/cmake/mingw-w64-x86_64.cmake"
jobs=2

ensure_packages g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 dpkg-dev \
  cmake ninja-build googletest libcli11-dev nlohmann-json3-dev ccache curl publicsuffix

# Configures, builds and installs one library into the staging prefix, once:
# build_dependency NAME SOURCE_DIR [cmake args...]
build_dependency() {
  local name="$1" source_dir="$2"
  shift 2
  local stamp="$deps_dir/stamps/$name"
  # Built again when the sources, the options or the toolchain change.
  local key
  key="$source_dir $* $(sha256sum <"$toolchain")"
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ] && return 0
  echo "Building $name for Windows from $source_dir" >&2
  local dep_build="$deps_dir/build/$name"
  rm -rf "$dep_build"
  cmake -S "$source_dir" -B "$dep_build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$dep_build" -j "$jobs" >/dev/null
  cmake --install "$dep_build" >/dev/null
  mkdir -p "$deps_dir/stamps"
  printf '%s' "$key" >"$stamp"
}

mkdir -p "$deps_dir"

pcre2_source="$(debian_source pcre2 libpcre2-dev)"
yaml_cpp_source="$(debian_source yaml-cpp libyaml-cpp-dev)"

build_dependency pcre2 "$pcre2_source" \
  -DBUILD_STATIC_LIBS=ON -DPCRE2_BUILD_PCRE2_8=ON -DPCRE2_BUILD_PCRE2_16=OFF -DPCRE2_BUILD_PCRE2_32=OFF \
  -DPCRE2_SUPPORT_JIT=ON -DPCRE2_SUPPORT_UNICODE=ON -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF

build_dependency yaml-cpp "$yaml_cpp_source" \
  -DYAML_BUILD_SHARED_LIBS=OFF -DYAML_CPP_BUILD_TESTS=OFF -DYAML_CPP_BUILD_TOOLS=OFF \
  -DYAML_CPP_BUILD_CONTRIB=OFF -DYAML_CPP_INSTALL=ON

build_dependency googletest /usr/src/googletest -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON

# Header-only libraries (CLI11, nlohmann-json): the installed headers and
# package files, and nothing else of the Linux include directory.
stage_headers() {
  local name="$1" include_dir="$2" package_dir="$3"
  [ -f "$deps_dir/stamps/$name" ] && return 0
  mkdir -p "$prefix/include" "$prefix/share/cmake" "$deps_dir/stamps"
  rm -rf "$prefix/include/$(basename "$include_dir")" "$prefix/share/cmake/$(basename "$package_dir")"
  cp -r "$include_dir" "$prefix/include/"
  cp -r "$package_dir" "$prefix/share/cmake/"
  touch "$deps_dir/stamps/$name"
}
stage_headers cli11 /usr/include/CLI /usr/share/cmake/CLI11
stage_headers nlohmann-json /usr/include/nlohmann /usr/share/cmake/nlohmann_json

# The hostile-input suite (10 MB inputs, a Linux resource meter) runs on
# Linux only.
cmake -S "$VELLUMO_ROOT" -B "$build_dir" -G Ninja "${VELLUMO_COMPILER_CACHE[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DVELLUMO_BUILD_HOSTILE_TESTS=OFF -DVELLUMO_WINDOWS_PREFIX="$prefix" >/dev/null
cmake --build "$build_dir" -j "$jobs"
echo "Windows program: $build_dir/vellumo-cli/vellumo-cli.exe" >&2
