#!/usr/bin/env bash
# Makes what a writer installs.
#   scripts/package.sh             the Debian package vellumo_<version>_<arch>.deb, from a
#                                  Release build, into build/packages/; checked with lintian
#   scripts/package.sh --windows   the Windows archive vellumo-<version>-windows-x86_64.zip
#                                  into build-windows/packages/, and checks what it holds
#
# The Linux build directory is build/ (or $VELLUMO_LINUX_BUILD_DIR), the
# Windows one build-windows/ (or $VELLUMO_WINDOWS_BUILD_DIR). Files are dated
# by the last commit (SOURCE_DATE_EPOCH), so that the same tree gives the same
# package.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

mode="${1:-deb}"
linux_dir="${VELLUMO_LINUX_BUILD_DIR:-$VELLUMO_ROOT/build}"
windows_dir="${VELLUMO_WINDOWS_BUILD_DIR:-$VELLUMO_ROOT/build-windows}"
export CMAKE_BUILD_PARALLEL_LEVEL=2
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH="$(git -C "$VELLUMO_ROOT" log -1 --format=%ct 2>/dev/null || date +%s)"
fi
export SOURCE_DATE_EPOCH

# What making the packages needs besides the build: CPack's DEB generator asks
# dpkg-shlibdeps (dpkg-dev) which libraries the program links and `file` which
# files are programs; lintian checks the package; zip makes the Windows archive.
VELLUMO_PACKAGING_PACKAGES=(dpkg-dev file lintian zip unzip)

# The Release build of the program, the Guide and the libraries, in the Linux
# build directory (the one scripts/test.sh uses: a package is made from what
# was tested).
build_linux() {
  configure_build "$linux_dir" -DCMAKE_BUILD_TYPE=Release
  cmake --build "$linux_dir" -j 2 "$@"
}

# The program version, as `vellumo-cli --version` prints it.
program_version() {
  local major minor patch suffix
  read -r major minor patch < <(sed -n 's/^project(vellumo VERSION \([0-9]*\)\.\([0-9]*\)\.\([0-9]*\).*/\1 \2 \3/p' \
    "$VELLUMO_ROOT/CMakeLists.txt")
  suffix="$(sed -n 's/^set(VELLUMO_VERSION_SUFFIX "\([^"]*\)").*/\1/p' "$VELLUMO_ROOT/CMakeLists.txt")"
  echo "$major.$minor.$patch$suffix"
}

make_deb() {
  ensure_packages "${VELLUMO_BUILD_PACKAGES[@]}" "${VELLUMO_DOCS_TEST_PACKAGES[@]}" "${VELLUMO_PACKAGING_PACKAGES[@]}"
  # CPack installs the whole project, and builds all of it first: the tests too.
  build_linux
  local out_dir="$linux_dir/packages"
  rm -rf "$out_dir"
  mkdir -p "$out_dir"
  cpack --config "$linux_dir/CPackConfig.cmake" -B "$out_dir" >"$linux_dir/cpack.log" 2>&1 || {
    cat "$linux_dir/cpack.log" >&2
    exit 1
  }
  rm -rf "$out_dir/_CPack_Packages"
  local deb
  deb="$(find "$out_dir" -maxdepth 1 -name 'vellumo_*.deb')"
  [ -n "$deb" ] || { echo "cpack made no package in $out_dir" >&2; exit 1; }
  local report status=0
  report="$(lintian --fail-on error --display-info --tag-display-limit 0 "$deb" 2>&1)" || status=$?
  echo "lintian $(basename "$deb"):" >&2
  grep -v 'running with root privileges' <<<"$report" >&2 || echo "  (no tags)" >&2
  if [ "$status" -ne 0 ]; then
    echo "lintian reports errors in $deb" >&2
    exit 1
  fi
  echo "Debian package: $deb" >&2
  echo "  install it with: apt install $deb" >&2
}

# The copyright file of the Debian package that holds a file: copyright_file PATH.
copyright_file() {
  local package
  package="$(dpkg -S "$(readlink -f "$1")" | head -n 1 | cut -d: -f1)"
  echo "/usr/share/doc/$package/copyright"
}

make_windows_zip() {
  ensure_packages "${VELLUMO_BUILD_PACKAGES[@]}" "${VELLUMO_DOCS_TEST_PACKAGES[@]}" "${VELLUMO_PACKAGING_PACKAGES[@]}" \
    g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
  local exe="$windows_dir/vellumo-cli/vellumo-cli.exe"
  if [ ! -f "$exe" ]; then
    VELLUMO_WINDOWS_BUILD_DIR="$windows_dir" "$VELLUMO_ROOT/scripts/build-windows.sh"
  fi
  # The Guide is the same page on every system; the Linux program builds it.
  build_linux --target vellumo-guide
  local guide="$linux_dir/docs/guide.html"

  # Where the license texts of what the program links statically come from:
  # the copyright files of the Debian packages that the Windows build was
  # made with. PCRE2 and yaml-cpp are built from the Debian sources of the
  # installed versions, CLI11 and nlohmann-json are their installed headers,
  # the GCC runtime, libstdc++, the mingw-w64 runtime and winpthreads come
  # with the cross compiler.
  local cxx=x86_64-w64-mingw32-g++-posix
  local -A license_files=(
    [PCRE2]="$(copyright_file /usr/include/pcre2.h)"
    [yaml-cpp]="$(copyright_file /usr/include/yaml-cpp/yaml.h)"
    [CLI11]="$(copyright_file /usr/include/CLI/CLI.hpp)"
    [nlohmann-json]="$(copyright_file /usr/include/nlohmann/json.hpp)"
    [GCC-runtime]="$(copyright_file "$("$cxx" -print-file-name=libstdc++.a)")"
    [mingw-w64]="$(copyright_file "$("$cxx" -print-file-name=libwinpthread.a)")"
  )

  local version name stage out_dir zip
  version="$(program_version)"
  name="vellumo-$version-windows-x86_64"
  out_dir="$windows_dir/packages"
  stage="$out_dir/$name"
  zip="$out_dir/$name.zip"
  rm -rf "$stage" "$zip"
  mkdir -p "$stage/licenses"

  cp "$exe" "$stage/vellumo-cli.exe"
  cp "$guide" "$stage/guide.html"
  # Text files with Windows line ends, for every editor there.
  to_crlf() { sed 's/\r$//; s/$/\r/' "$1" >"$2"; }
  to_crlf "$VELLUMO_ROOT/packaging/README-windows.txt" "$stage/README.txt"
  local library file
  for library in "${!license_files[@]}"; do
    file="${license_files[$library]}"
    [ -s "$file" ] || {
      echo "no copyright file for $library: $file" >&2
      exit 1
    }
    to_crlf "$file" "$stage/licenses/$library.txt"
  done
  # The GCC runtime's copyright file refers to the GPL version 3 on the system.
  to_crlf /usr/share/common-licenses/GPL-3 "$stage/licenses/GPL-3.txt"

  find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  (cd "$stage" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | zip -q -X -9 "$zip" -@)
  rm -rf "$stage"

  check_windows_zip "$zip" "${!license_files[@]}" GPL-3
  echo "Windows archive: $zip" >&2
}

# Fails unless the archive holds the program, the Guide, the README and a
# non-empty license file for each library: check_windows_zip ZIP LIBRARY...
check_windows_zip() {
  local zip="$1"
  shift
  unzip -tq "$zip" >/dev/null || { echo "$zip is damaged" >&2; exit 1; }
  unzip -l "$zip" >&2
  local required=(vellumo-cli.exe guide.html README.txt) library entry size missing=0
  for library in "$@"; do
    required+=("licenses/$library.txt")
  done
  for entry in "${required[@]}"; do
    size="$( (unzip -Zl "$zip" "$entry" 2>/dev/null || true) | awk 'NR == 1 { print $4 }')"
    if [ -z "$size" ] || [ "$size" -eq 0 ]; then
      echo "$zip: $entry is missing or empty" >&2
      missing=1
    fi
  done
  local check_dir
  check_dir="$(mktemp -d)"
  unzip -q "$zip" vellumo-cli.exe guide.html -d "$check_dir" 2>/dev/null || true
  [[ "$(file -b "$check_dir/vellumo-cli.exe" 2>/dev/null)" == "PE32+ executable"* ]] ||
    { echo "$zip: vellumo-cli.exe is not a 64-bit Windows program" >&2; missing=1; }
  grep -q '<html' "$check_dir/guide.html" 2>/dev/null ||
    { echo "$zip: guide.html is not the Guide page" >&2; missing=1; }
  rm -rf "$check_dir"
  [ "$missing" -eq 0 ] || exit 1
}

case "$mode" in
  deb) make_deb ;;
  --windows) make_windows_zip ;;
  *)
    echo "usage: scripts/package.sh [--windows]" >&2
    exit 2
    ;;
esac
