# shellcheck shell=bash
# What the package tests check of the installed program, and what they share
# to do it: sourced by deb-install.sh and apt-repo.sh; do not run it. The
# sourcing script makes its own directory, $work.

# Commands that change the machine's packages run as root: through sudo
# unless the test runs as root.
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)

# fail MESSAGE: the test stops, naming itself ("deb-install: ...").
fail() {
    echo "$(basename "$0" .sh): $*" >&2
    exit 1
}

# is_installed PACKAGE
is_installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep "install ok installed" >/dev/null
}

# check_installed_program VERSION ORIGIN: vellumo-cli on the PATH is the
# installed one, prints VERSION (a package's version, whose "+" is the
# program version's "-"; ORIGIN says where it comes from) and builds the
# sample project that it writes.
check_installed_program() {
    local expected="$1" origin="$2" version
    [ "$(command -v vellumo-cli)" = /usr/bin/vellumo-cli ] || fail "vellumo-cli on the PATH is $(command -v vellumo-cli)"
    version="$(vellumo-cli --version)"
    [ "$version" = "${expected/+/-}" ] || fail "vellumo-cli --version prints '$version', $origin is $expected"
    vellumo-cli init "$work/project" >/dev/null || fail "vellumo-cli init failed"
    vellumo-cli build "$work/project" >/dev/null || fail "vellumo-cli build of the sample failed"
    grep -q '<html' "$work/project/project.html" || fail "the sample page is not a page"
    echo "vellumo-cli --version: $version ($origin $expected); the sample project builds"
}

# check_forgotten PACKAGE: after its removal, dpkg no longer knows PACKAGE,
# or knows it as not installed only: it left no configuration files.
check_forgotten() {
    ! dpkg-query -W "$1" >/dev/null 2>&1 ||
        [ "$(dpkg-query -W -f='${db:Status-Status}' "$1")" = not-installed ] ||
        fail "dpkg still knows $1 after removal: $(dpkg-query -W -f='${Status}' "$1")"
}

# check_nothing_left INSTALLED_LIST: every path in the list (what dpkg -L
# printed while the packages were installed) is gone, except the directories
# that other packages own too (/usr, /usr/share/man/man1, ...).
check_nothing_left() {
    local path left=0
    while IFS= read -r path; do
        [ "$path" != /. ] || continue
        [ -e "$path" ] || [ -L "$path" ] || continue
        if [ -d "$path" ] && [ ! -L "$path" ] && dpkg -S "$path" >/dev/null 2>&1; then
            continue
        fi
        echo "left after removal: $path" >&2
        left=$((left + 1))
    done <"$1"
    [ "$left" -eq 0 ] || fail "$left installed paths are left after removal"
    echo "removed: $(grep -c . "$1") installed paths gone or shared"
}
