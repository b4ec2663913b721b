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
# The libraries come from Debian's source packages (PCRE2, yaml-cpp) and from
# Debian's GoogleTest sources, built once with the same toolchain and staged in
# the deps directory's prefix/; later runs reuse them. CLI11 and nlohmann-json
# are header-only: their installed headers and package files are staged there
# as well.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build_dir="${VELLUMO_WINDOWS_BUILD_DIR:-$VELLUMO_ROOT/build-windows}"
deps_dir="${VELLUMO_WINDOWS_DEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/vellumo/windows-deps}"
prefix="$deps_dir/prefix"
toolchain="$VELLUMO_ROOT/cmake/mingw-w64-x86_64.cmake"
jobs=2

ensure_packages g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 dpkg-dev \
  cmake ninja-build googletest libcli11-dev nlohmann-json3-dev ccache

# Debian's source packages are fetched through an apt configuration of our
# own inside the deps directory (its own source list, package lists and
# cache), so that building for Windows changes nothing in the machine's apt
# setup. `private_apt apt-get ...` runs an apt command with it.
apt_dir="$deps_dir/apt"
private_apt() {
  "$@" -o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts="$apt_dir/sources.list.d" \
    -o Dir::State="$apt_dir/state" -o Dir::Cache="$apt_dir/cache"
}

# Writes deb-src entries for the Debian archives and suites the machine
# installs from into the private configuration, then fetches their package
# lists once.
enable_debian_sources() {
  [ -f "$apt_dir/.updated" ] && return 0
  rm -rf "$apt_dir"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial"
  touch "$apt_dir/sources.list"

  local deb822=() one_line=()
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && deb822+=("$file")
  done
  [ -f /etc/apt/sources.list ] && one_line+=(/etc/apt/sources.list)
  for file in /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] && one_line+=("$file")
  done

  local stanzas="" lines=""
  if [ ${#deb822[@]} -gt 0 ]; then
    # Each stanza whose types include "deb" and whose URIs name a Debian
    # archive, with its types set to "deb-src".
    stanzas="$(awk '
      function flush() {
        if (n > 0 && has_deb && is_debian && enabled) {
          for (i = 1; i <= n; i++) print (kept[i] ~ /^Types:/ ? "Types: deb-src" : kept[i])
          print ""
        }
        n = 0; has_deb = 0; is_debian = 0; enabled = 1
      }
      BEGIN { enabled = 1 }
      FNR == 1 { flush() }
      /^[[:space:]]*$/ { flush(); next }
      /^#/ { next }
      {
        kept[++n] = $0
        if ($1 == "Types:") for (i = 2; i <= NF; i++) has_deb += $i == "deb"
        if ($1 == "URIs:" && $0 ~ /debian/) is_debian = 1
        if ($1 == "Enabled:" && tolower($2) == "no") enabled = 0
      }
      END { flush() }' "${deb822[@]}")"
  fi
  if [ ${#one_line[@]} -gt 0 ]; then
    lines="$(awk '$1 == "deb" && /debian/ { $1 = "deb-src"; print }' "${one_line[@]}")"
  fi
  if [ -z "$stanzas" ] && [ -z "$lines" ]; then
    echo "No Debian archive found in the apt sources; cannot fetch Debian source packages." >&2
    exit 1
  fi
  [ -n "$stanzas" ] && printf '%s\n' "$stanzas" >"$apt_dir/sources.list.d/debian-sources.sources"
  [ -n "$lines" ] && printf '%s\n' "$lines" >"$apt_dir/sources.list.d/debian-sources.list"
  echo "Fetching the lists of Debian source packages into $apt_dir." >&2
  private_apt apt-get update -qq
  touch "$apt_dir/.updated"
}

# Unpacks a Debian source package below $deps_dir/src (once) and prints its
# directory: debian_source SOURCE BINARY. The version of the installed Linux
# package BINARY comes first, so both builds compile the same code; when the
# archive no longer serves it, the newest source version that it does serve.
debian_source() {
  local package="$1" binary="$2" src_dir="$deps_dir/src/$1"
  if [ ! -f "$src_dir/.unpacked" ]; then
    enable_debian_sources
    local installed candidates version
    installed="$(dpkg-query -W -f='${source:Version}' "$binary" 2>/dev/null || true)"
    candidates="$(private_apt apt-cache showsrc "$package" | awk '/^Version:/ { print $2 }' | sort -rV)"
    for version in $installed $candidates; do
      rm -rf "$src_dir"
      mkdir -p "$src_dir"
      if (cd "$src_dir" && private_apt apt-get source -qq "$package=$version" >"$src_dir.log" 2>&1); then
        [ "$version" = "$installed" ] ||
          echo "warning: $package $installed has no source in the archive; using $version" >&2
        touch "$src_dir/.unpacked"
        break
      fi
    done
    if [ ! -f "$src_dir/.unpacked" ]; then
      cat "$src_dir.log" >&2
      echo "cannot fetch the Debian source package $package" >&2
      return 1
    fi
  fi
  find "$src_dir" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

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
