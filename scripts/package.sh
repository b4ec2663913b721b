#!/usr/bin/env bash
# Makes what a writer installs.
#   scripts/package.sh             the Debian packages vellumo_<version>_amd64.deb (the program,
#                                  its manual page, the Guide, the sample, the completion) and
#                                  libvellumo-dev_<version>_amd64.deb (headers, static libraries,
#                                  CMake package), from one Release build, into build/packages/;
#                                  both checked with lintian (no errors, no warnings)
#   scripts/package.sh --arm64     the same two packages for arm64, from the cross build
#                                  (scripts/build-arm64.sh), into build-arm64/packages/
#   scripts/package.sh --repo      a flat apt repository of the packages made so far (both
#                                  architectures), into build/apt-repo/: Packages, Packages.gz,
#                                  Release. Publish that directory as it is on any web server;
#                                  users add `deb [trusted=yes] <address> ./` as a source
#   scripts/package.sh --archives  vellumo-<version>-linux-{x86_64,arm64}.tar.gz (the program,
#                                  manual page, Guide, completion) and SHA256SUMS of every
#                                  artefact (the packages, the archives, the Windows .zip when
#                                  that build exists), into build/release/; the same tree gives
#                                  the same bytes
#   scripts/package.sh --windows   the Windows archive vellumo-<version>-windows-x86_64.zip
#                                  into build-windows/packages/, and checks what it holds
#
# The Linux build directory is build/ (or $VELLUMO_LINUX_BUILD_DIR), the ARM64
# one build-arm64/ (or $VELLUMO_ARM64_BUILD_DIR), the Windows one
# build-windows/ (or $VELLUMO_WINDOWS_BUILD_DIR). Files are dated by the last
# commit (SOURCE_DATE_EPOCH), so that the same tree gives the same package.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

mode="${1:-deb}"
linux_dir="${VELLUMO_LINUX_BUILD_DIR:-$VELLUMO_ROOT/build}"
windows_dir="${VELLUMO_WINDOWS_BUILD_DIR:-$VELLUMO_ROOT/build-windows}"
arm64_dir="${VELLUMO_ARM64_BUILD_DIR:-$VELLUMO_ROOT/build-arm64}"
export CMAKE_BUILD_PARALLEL_LEVEL=2
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH="$(git -C "$VELLUMO_ROOT" log -1 --format=%ct 2>/dev/null || date +%s)"
fi
export SOURCE_DATE_EPOCH

# What making the packages needs besides the build: CPack's DEB generator asks
# dpkg-shlibdeps (dpkg-dev) which libraries the program links and `file` which
# files are programs; lintian checks the packages; dpkg-scanpackages (dpkg-dev)
# and apt-ftparchive (apt-utils) write the repository's indexes; zip makes the
# Windows archive.
VELLUMO_PACKAGING_PACKAGES=(dpkg-dev file lintian apt-utils zip unzip)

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

# Makes the two packages of one build directory into DIR/packages and checks
# them with lintian: run_cpack DIR [environment...].
run_cpack() {
  local dir="$1"
  shift
  local out_dir="$dir/packages"
  rm -rf "$out_dir"
  mkdir -p "$out_dir"
  env "$@" cpack --config "$dir/CPackConfig.cmake" -B "$out_dir" >"$dir/cpack.log" 2>&1 || {
    cat "$dir/cpack.log" >&2
    exit 1
  }
  rm -rf "$out_dir/_CPack_Packages"
  local package deb
  for package in vellumo libvellumo-dev; do
    deb="$(find "$out_dir" -maxdepth 1 -name "${package}_*.deb")"
    [ -n "$deb" ] || { echo "cpack made no package $package in $out_dir" >&2; exit 1; }
    check_lintian "$deb"
    echo "Debian package: $deb" >&2
  done
}

# Fails when lintian reports an error or a warning: check_lintian DEB.
check_lintian() {
  local report status=0
  report="$(lintian --fail-on error,warning --display-info --tag-display-limit 0 "$1" 2>&1)" || status=$?
  echo "lintian $(basename "$1"):" >&2
  grep -v 'running with root privileges' <<<"$report" >&2 || echo "  (no tags)" >&2
  if [ "$status" -ne 0 ]; then
    echo "lintian reports errors or warnings in $1" >&2
    exit 1
  fi
}

make_deb() {
  ensure_packages "${VELLUMO_BUILD_PACKAGES[@]}" "${VELLUMO_DOCS_TEST_PACKAGES[@]}" "${VELLUMO_PACKAGING_PACKAGES[@]}"
  # CPack installs the whole project, and builds all of it first: the tests too.
  build_linux
  run_cpack "$linux_dir"
  echo "  install them with: apt install $linux_dir/packages/vellumo_*.deb" >&2
}

# The Guide page, built by the Linux program: the ARM64 packages and archive
# carry it (the ARM64 program writes the same bytes, scripts/test.sh --arm64).
linux_guide() {
  build_linux --target vellumo-guide >&2
  echo "$linux_dir/docs/guide.html"
}

# The ARM64 build (scripts/build-arm64.sh) of the given targets, installing the
# Linux program's Guide: build_arm64 [--target NAME...].
build_arm64() {
  local guide
  guide="$(linux_guide)"
  VELLUMO_ARM64_BUILD_DIR="$arm64_dir" "$VELLUMO_ROOT/scripts/build-arm64.sh" "$@"
  cmake -DVELLUMO_GUIDE_PAGE="$guide" "$arm64_dir" >/dev/null
}

make_arm64_debs() {
  ensure_packages "${VELLUMO_PACKAGING_PACKAGES[@]}"
  build_arm64
  # dpkg-shlibdeps looks for the arm64 libraries that the program links.
  run_cpack "$arm64_dir" DEB_HOST_ARCH=arm64
}

# A flat repository (no dists/ tree) of the packages in build/packages/ and,
# when they exist, build-arm64/packages/: apt reads Packages for every
# architecture and picks its own.
make_repo() {
  ensure_packages "${VELLUMO_PACKAGING_PACKAGES[@]}"
  local debs=("$linux_dir"/packages/*.deb)
  [ -f "${debs[0]}" ] || { make_deb; debs=("$linux_dir"/packages/*.deb); }
  local arm64_debs=("$arm64_dir"/packages/*.deb)
  [ -f "${arm64_debs[0]}" ] && debs+=("${arm64_debs[@]}")
  local repo="$linux_dir/apt-repo"
  rm -rf "$repo"
  mkdir -p "$repo"
  cp "${debs[@]}" "$repo/"
  (
    cd "$repo"
    dpkg-scanpackages --multiversion . /dev/null 2>/dev/null >Packages
    gzip -9nk Packages
    apt-ftparchive -o APT::FTPArchive::Release::Origin=Vellumo -o APT::FTPArchive::Release::Label=Vellumo \
      -o APT::FTPArchive::Release::Description="Vellumo packages" release . >Release
  )
  echo "apt repository: $repo" >&2
  echo "  use it with: echo 'deb [trusted=yes] file:$repo ./' | sudo tee /etc/apt/sources.list.d/vellumo.list" >&2
}

# One release archive: the program component of a build directory installed
# below vellumo-<version>-linux-<arch>/, with the copyright file, written with
# sorted names, one owner and the commit's time: make_archive DIR ARCH OUT_DIR.
make_archive() {
  local dir="$1" arch="$2" out_dir="$3"
  local name stage
  name="vellumo-$(program_version)-linux-$arch"
  stage="$(mktemp -d)/$name"
  cmake --install "$dir" --prefix "$stage" --component Unspecified --strip >/dev/null
  # The archive holds the program, its manual page, the Guide and the completion.
  rm -rf "$stage/share/doc/vellumo/sample"
  cp "$VELLUMO_ROOT/packaging/copyright" "$stage/share/doc/vellumo/copyright"
  local required
  for required in bin/vellumo-cli share/man/man1/vellumo-cli.1 share/doc/vellumo/guide.html \
      share/bash-completion/completions/vellumo-cli; do
    [ -s "$stage/$required" ] || { echo "$name: $required is missing" >&2; exit 1; }
  done
  chmod -R u=rwX,go=rX "$stage"
  chmod 755 "$stage/bin/vellumo-cli"
  tar -C "$(dirname "$stage")" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
    --format=gnu -cf - "$name" | gzip -9n >"$out_dir/$name.tar.gz"
  rm -rf "$(dirname "$stage")"
  echo "archive: $out_dir/$name.tar.gz" >&2
}

# The two Linux archives and SHA256SUMS of every artefact made so far.
make_archives() {
  ensure_packages "${VELLUMO_BUILD_PACKAGES[@]}" "${VELLUMO_PACKAGING_PACKAGES[@]}"
  local out_dir="$linux_dir/release"
  rm -rf "$out_dir"
  mkdir -p "$out_dir"
  build_linux --target vellumo-cli vellumo-guide
  make_archive "$linux_dir" x86_64 "$out_dir"
  [ -x "$arm64_dir/vellumo-cli/vellumo-cli" ] || build_arm64 --target vellumo-cli
  cmake -DVELLUMO_GUIDE_PAGE="$linux_dir/docs/guide.html" "$arm64_dir" >/dev/null
  make_archive "$arm64_dir" arm64 "$out_dir"
  local artefact
  for artefact in "$linux_dir"/packages/*.deb "$arm64_dir"/packages/*.deb "$windows_dir"/packages/*.zip; do
    [ -f "$artefact" ] && cp "$artefact" "$out_dir/"
  done
  (cd "$out_dir" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | LC_ALL=C sort |
    xargs sha256sum >SHA256SUMS)
  echo "release files and SHA256SUMS: $out_dir" >&2
  cat "$out_dir/SHA256SUMS" >&2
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
  --arm64) make_arm64_debs ;;
  --repo) make_repo ;;
  --archives) make_archives ;;
  --windows) make_windows_zip ;;
  *)
    echo "usage: scripts/package.sh [--arm64 | --repo | --archives | --windows]" >&2
    exit 2
    ;;
esac
