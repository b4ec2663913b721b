#!/usr/bin/env bash
# The Guide's "Building from source" as a new user follows it, so that the
# Guide cannot drift from the build: in a fresh clone of the last commit, runs
# the commands of that code block of docs/guide/guide.src verbatim, with two
# differences a shared machine needs: `sudo` runs the command as this user and
# the install goes below a scratch directory (DESTDIR), not into /usr/local;
# and the compiler cache is used. The apt-get line is not run: every package it
# names must exist and be installed, and every file the configure step found
# (compiler, build tool, libraries, CMake packages, data) must belong to one of
# those packages or to what they depend on. Then checks the installed program,
# manual page, Guide, sample project and completion.
#
#   tests/package/fresh-clone.sh      (scripts/test.sh runs it after ctest)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
guide_src="$root/docs/guide/guide.src"
caption="Building from source"

fail() {
    echo "fresh-clone: $*" >&2
    exit 1
}
work="$(mktemp -d "${TMPDIR:-/tmp}/vellumo-fresh-clone.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# The lines of the Guide's code block with that caption.
awk -v caption="$caption" '
    $0 ~ "^@code sh \\| " caption "$" { inside = 1; next }
    inside && $0 == "@end" { exit }
    inside { print }' "$guide_src" >"$work/commands"
[ -s "$work/commands" ] || fail "the Guide has no code block '$caption'"
echo "== the Guide's commands"
cat "$work/commands"

echo "== the packages it names"
packages="$(sed -n 's/^sudo apt-get install \(-y \)\{0,1\}//p' "$work/commands")"
[ -n "$packages" ] || fail "the block has no 'sudo apt-get install' line"
for package in $packages; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        fail "the Guide names $package, which is not installed here (or is not a Debian package)"
done
# shellcheck disable=SC2086
apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
    --no-enhances $packages 2>/dev/null | grep -v '^ ' | sed 's/:.*//' | sort -u >"$work/allowed"
dpkg-query -W -f='${Package} ${Essential} ${Priority}\n' | awk '$2 == "yes" || $3 == "required" { print $1 }' \
    >>"$work/allowed"
echo "$(wc -w <<<"$packages") packages, $(sort -u "$work/allowed" | grep -c .) with their dependencies"

echo "== a fresh clone"
git clone --quiet --no-hardlinks "$root" "$work/clone"
cd "$work/clone"
export DESTDIR="$work/installed"
export CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR="$work/clone" CCACHE_NOHASHDIR=true
sudo() { "$@"; }
while IFS= read -r line; do
    case "$line" in
        "sudo apt-get install "*|"") continue ;;
    esac
    echo "\$ $line"
    eval "$line" >"$work/step.log" 2>&1 || { tail -n 40 "$work/step.log" >&2; fail "'$line' failed"; }
done <"$work/commands"
[ -f build/CMakeCache.txt ] || fail "the commands made no build/ directory"

echo "== what the configure step found comes from those packages"
# Paths in the cache that name files of the system; the compiler cache and
# Python (for the documentation tests, which this build does not run) are
# the build's own business.
sed -n 's/^\([^#/][^:]*\):\(FILEPATH\|PATH\|STRING\)=\(\/usr\/.*\)$/\1 \3/p' build/CMakeCache.txt |
    grep -v -e '^Python3_' -e '^CMAKE_INSTALL_PREFIX ' -e LAUNCHER >"$work/found" || true
unlisted=0
while read -r name path; do
    [ -e "$path" ] || continue
    owner="$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -n 1 | cut -d: -f1 | cut -d, -f1)" || true
    [ -n "$owner" ] || owner="$(dpkg -S "$path" 2>/dev/null | head -n 1 | cut -d: -f1 | cut -d, -f1)" || true
    if [ -z "$owner" ]; then
        echo "  $name=$path belongs to no package" >&2
        unlisted=$((unlisted + 1))
    elif ! grep -qx "$owner" "$work/allowed"; then
        echo "  $name=$path comes from $owner, which the Guide's list does not bring" >&2
        unlisted=$((unlisted + 1))
    fi
done <"$work/found"
[ "$unlisted" -eq 0 ] || fail "the build uses $unlisted files from packages outside the Guide's list"
echo "$(grep -c . "$work/found") paths, each from a listed package or its dependencies"

echo "== the installed program"
prefix="$DESTDIR/usr/local"
cli="$prefix/bin/vellumo-cli"
[ -x "$cli" ] || fail "no program at $cli"
version="$("$cli" --version)"
[ "$version" = "$(build/vellumo-cli/vellumo-cli --version)" ] || fail "the installed program prints $version"
for file in share/man/man1/vellumo-cli.1 share/doc/vellumo/guide.html share/doc/vellumo/sample/input.vlm \
    share/bash-completion/completions/vellumo-cli share/vellumo/editors/{syntax/vellumo.vim,nvim/vellumo.lua}; do
    [ -s "$prefix/$file" ] || fail "$file is not installed"
done
"$cli" init "$work/project" >/dev/null || fail "the installed program's init failed"
"$cli" build "$work/project" >/dev/null || fail "the installed program's build failed"
grep -q '<html' "$work/project/project.html" || fail "the sample page is not a page"
echo "vellumo-cli $version installed with its manual page, Guide, sample and completion; the sample builds"
echo "fresh-clone: all checks passed"
