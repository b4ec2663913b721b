#!/usr/bin/env bash
# The apt repository as a team publishes it and a writer uses it: writes it
# (scripts/package.sh --repo), adds it as a local file: source to an apt
# configuration of this test's own (its own source list, package lists and
# cache; the machine's sources and lists are neither read nor changed), runs
# `apt-get install vellumo` from it, checks the program and that no -dev
# package came with it, then `apt-get remove --purge vellumo` and checks that
# nothing of it is left. Needs root (or sudo), like installing anything.
#
#   tests/package/apt-repo.sh      (scripts/test.sh runs it after deb-install.sh)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
linux_dir="${VELLUMO_LINUX_BUILD_DIR:-$root/build}"
source "$root/tests/package/installed-program-checks.sh"
work="$(mktemp -d "${TMPDIR:-/tmp}/vellumo-apt-repo.XXXXXX")"
chmod 755 "$work"

apt_dir="$work/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/preferences.d"
# apt with the private configuration; dpkg's status (what is installed) stays
# the machine's, as it must for installing. As root, apt would hand downloads
# to its "_apt" user, who cannot write into a private directory of root's.
private_apt() {
    local sandbox=()
    [ "$(id -u)" -eq 0 ] && sandbox=(-o APT::Sandbox::User=root)
    "${sudo[@]}" "$@" -o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts=- \
        -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" \
        -o Dir::Etc::Preferences="$apt_dir/preferences" -o Dir::Etc::PreferencesParts="$apt_dir/preferences.d" \
        -o Dir::State::status=/var/lib/dpkg/status "${sandbox[@]}"
}
cleanup() {
    if is_installed vellumo; then
        "${sudo[@]}" dpkg --purge vellumo >/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

if dpkg-query -W -f='${Status}' libvellumo-dev vellumo 2>/dev/null | grep -q "ok installed"; then
    echo "apt-repo: removing the packages left by an earlier run" >&2
    "${sudo[@]}" dpkg --purge libvellumo-dev vellumo >/dev/null
fi

echo "== writing the repository"
"$root/scripts/package.sh" --repo
repo="$linux_dir/apt-repo"
for index in Packages Packages.gz Release; do
    [ -s "$repo/$index" ] || fail "$repo/$index is missing"
done
grep -q '^Package: vellumo$' "$repo/Packages" || fail "the repository lists no vellumo"
grep -q '^Package: libvellumo-dev$' "$repo/Packages" || fail "the repository lists no libvellumo-dev"
grep -q '^SHA256:' "$repo/Release" || fail "Release carries no checksums"
echo "deb [trusted=yes] file:$repo ./" >"$apt_dir/sources.list"

echo "== apt-get update and install from it"
private_apt apt-get update -qq || fail "apt-get update with the repository failed"
candidate="$(private_apt apt-cache policy vellumo | sed -n 's/^ *Candidate: //p')"
echo "vellumo candidate: $candidate"
[ -n "$candidate" ] && [ "$candidate" != "(none)" ] || fail "apt does not see vellumo in the repository"
dpkg-query -W -f='${binary:Package}\n' | sort >"$work/before.txt"
DEBIAN_FRONTEND=noninteractive private_apt apt-get install -y -q --no-install-recommends vellumo \
    >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "apt-get install vellumo failed"; }
dpkg-query -W -f='${binary:Package}\n' | sort >"$work/after.txt"
came="$(comm -13 "$work/before.txt" "$work/after.txt")"
echo "installed: $(tr '\n' ' ' <<<"$came")"
grep -q -e '^vellumo' <<<"$came" || fail "apt-get install did not install vellumo"
grep -e '-dev' <<<"$came" && fail "development packages came with vellumo (above)"
dpkg -L vellumo >"$work/installed.txt"

echo "== the program"
check_installed_program "$candidate" "the repository's package"

echo "== apt-get remove --purge"
DEBIAN_FRONTEND=noninteractive private_apt apt-get remove --purge -y -q vellumo >"$work/remove.log" 2>&1 ||
    { cat "$work/remove.log" >&2; fail "apt-get remove --purge vellumo failed"; }
check_forgotten vellumo
check_nothing_left "$work/installed.txt"
[ ! -e /usr/bin/vellumo-cli ] || fail "/usr/bin/vellumo-cli is left"
echo "apt-repo: all checks passed"
