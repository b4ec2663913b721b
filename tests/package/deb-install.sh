#!/usr/bin/env bash
# The Debian packages as a writer and a C++ developer get them: makes them
# (scripts/package.sh), checks both with lintian (no errors, no warnings),
# installs `vellumo` alone and checks what a writer uses:
#   - its dependencies, followed to the end, hold no -dev package, and it
#     installs no header, static library or CMake package;
#   - vellumo-cli on the PATH prints the version the package carries;
#   - `man vellumo-cli` finds the manual page and renders it without warnings;
#   - the bash completion, sourced as bash-completion loads it, completes
#     commands and options;
# then installs `libvellumo-dev` and checks that a C++ project outside the
# source tree builds against the installed libraries with find_package(Vellumo)
# and runs; then purges both and checks that every file they installed is gone.
# Installing needs root (or sudo). Packages left installed by an earlier run
# are removed first; this run removes its own whatever happens.
#
#   tests/package/deb-install.sh      (scripts/test.sh runs it after ctest)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
linux_dir="${VELLUMO_LINUX_BUILD_DIR:-$root/build}"
source "$root/tests/package/installed-program-checks.sh"
work="$(mktemp -d "${TMPDIR:-/tmp}/vellumo-deb-install.XXXXXX")"

remove_package() {
    local package
    for package in libvellumo-dev vellumo; do
        if dpkg-query -W "$package" >/dev/null 2>&1; then
            "${sudo[@]}" dpkg --purge "$package" >/dev/null
        fi
    done
}
cleanup() {
    remove_package || true
    rm -rf "$work"
}
trap cleanup EXIT

if dpkg-query -W vellumo >/dev/null 2>&1 || dpkg-query -W libvellumo-dev >/dev/null 2>&1; then
    echo "deb-install: removing the packages left by an earlier run" >&2
    remove_package
fi

echo "== making the packages"
"$root/scripts/package.sh"
# the_deb PACKAGE: the one package file of that name.
the_deb() {
    local debs=("$linux_dir"/packages/"$1"_*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one $1 package in $linux_dir/packages: ${debs[*]}"
    echo "${debs[0]}"
}
deb="$(the_deb vellumo)"
dev_deb="$(the_deb libvellumo-dev)"

for package_file in "$deb" "$dev_deb"; do
    echo "== lintian $(basename "$package_file")"
    status=0
    report="$(lintian --fail-on error,warning "$package_file" 2>&1)" || status=$?
    grep -v 'running with root privileges' <<<"$report" || true
    [ "$status" -eq 0 ] || fail "lintian reports errors or warnings"
done

echo "== the program's package pulls no development files"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
# Every package it depends on, and theirs, to the end, among those installed.
closure="$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/:any//; s/ //g' | grep . |
    xargs apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts --no-breaks \
        --no-replaces --no-enhances 2>/dev/null | grep -v '^ ' | sed 's/:.*//' | sort -u)"
grep -e '-dev$' -e '^pkg-config$' -e '^pkgconf$' <<<"$closure" &&
    fail "the dependencies of vellumo bring development packages (above)"
echo "$(grep -c . <<<"$closure") packages in its dependencies, none of them -dev"
dpkg-deb -c "$deb" | grep -E '/usr/include/|\.a$|/cmake/' && fail "vellumo holds development files (above)"

echo "== installing vellumo alone"
"${sudo[@]}" dpkg -i "$deb" >/dev/null || fail "dpkg -i $deb failed"
is_installed vellumo || fail "vellumo is not installed after dpkg -i"
! is_installed libvellumo-dev || fail "libvellumo-dev came with vellumo"
for path in /usr/include/vellumo /usr/lib/cmake/Vellumo; do
    [ ! -e "$path" ] || fail "$path is there with vellumo alone"
done
dpkg -L vellumo >"$work/installed.txt"
for file in syntax/vellumo.vim ftdetect/vellumo.vim nvim/vellumo.lua; do
    grep -qx "/usr/share/vellumo/editors/$file" "$work/installed.txt" || fail "vellumo lacks /usr/share/vellumo/editors/$file"
done

echo "== the program"
# The package version is the program's, its dash written as a plus (native package).
package_version="$(dpkg-query -W -f='${Version}' vellumo)"
check_installed_program "$package_version" "the package"

echo "== the manual page"
page="$(man -w vellumo-cli)" || fail "man -w vellumo-cli finds no manual page"
[ "$page" = /usr/share/man/man1/vellumo-cli.1.gz ] || fail "man -w vellumo-cli gives $page"
warnings="$(MANWIDTH=80 man --warnings vellumo-cli 2>&1 >"$work/man.txt")" || fail "man vellumo-cli failed: $warnings"
[ -z "$warnings" ] || fail "man vellumo-cli prints warnings:"$'\n'"$warnings"
grep -q 'vellumo-cli' "$work/man.txt" || fail "man vellumo-cli renders no text"

echo "== the bash completion"
# Completes LINE as bash would after loading the installed completion and
# prints the candidates, one a line: complete_line LINE.
complete_line() {
    bash --norc --noprofile -c '
        source /usr/share/bash-completion/completions/vellumo-cli
        function="$(complete -p vellumo-cli | sed -n "s/.*-F \([^ ]*\) .*/\1/p")"
        [ -n "$function" ] || exit 1
        read -r -a COMP_WORDS <<<"$1"
        [[ "$1" == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE="$1"
        COMP_POINT=${#COMP_LINE}
        COMPREPLY=()
        "$function" vellumo-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}"' bash "$1"
}
[ "$(complete_line 'vellumo-cli b')" = build ] || fail "completing 'vellumo-cli b' offers: $(complete_line 'vellumo-cli b')"
complete_line 'vellumo-cli build --sa' | grep -x -- --sandbox >/dev/null || fail "completing 'vellumo-cli build --sa' does not offer --sandbox"

echo "== installing libvellumo-dev"
[ "$(dpkg-deb -f "$dev_deb" Depends)" = "vellumo (= $package_version), libpcre2-dev, libyaml-cpp-dev, pkg-config" ] ||
    fail "libvellumo-dev depends on: $(dpkg-deb -f "$dev_deb" Depends)"
"${sudo[@]}" dpkg -i "$dev_deb" >/dev/null || fail "dpkg -i $dev_deb failed"
is_installed libvellumo-dev || fail "libvellumo-dev is not installed after dpkg -i"
dpkg -L libvellumo-dev >>"$work/installed.txt"

echo "== a C++ project against the installed libraries"
cp -r "$root/tests/package/consumer" "$work/consumer"
cmake -S "$work/consumer" -B "$work/consumer-build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS="-Wall -Wextra -Wpedantic -Werror" >"$work/consumer.log" 2>&1 ||
    { cat "$work/consumer.log" >&2; fail "configuring the project failed"; }
grep -q "Vellumo_DIR:PATH=/usr/lib/cmake/Vellumo" "$work/consumer-build/CMakeCache.txt" ||
    fail "find_package(Vellumo) found $(grep Vellumo_DIR "$work/consumer-build/CMakeCache.txt"), not the installed package"
cmake --build "$work/consumer-build" -j 2 >"$work/consumer.log" 2>&1 ||
    { cat "$work/consumer.log" >&2; fail "building the project failed"; }
for program in vellumo-consumer vellumo-consumer-umbrella; do
    output="$("$work/consumer-build/$program")" || fail "$program failed: $output"
    [ "$output" = ok ] || fail "$program printed: $output"
    echo "$program: $output"
done

echo "== removing"
"${sudo[@]}" dpkg -r libvellumo-dev vellumo >/dev/null || fail "dpkg -r libvellumo-dev vellumo failed"
for package in libvellumo-dev vellumo; do
    ! is_installed "$package" || fail "$package is still installed"
    check_forgotten "$package"
done
check_nothing_left "$work/installed.txt"
echo "deb-install: all checks passed"
