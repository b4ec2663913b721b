# Debian's source packages, for libraries that Debian ships only in a form the
# build cannot use: the Windows build compiles PCRE2 and yaml-cpp from them.
# Source it after lib.sh.
#
# The packages are fetched through an apt configuration of our own inside
# $VELLUMO_DEBIAN_SOURCES_DIR (its own source list, package lists and cache),
# so that fetching them changes nothing in the machine's apt setup, and are
# unpacked below $VELLUMO_DEBIAN_SOURCES_DIR/src, once per machine.
VELLUMO_DEBIAN_SOURCES_DIR="${VELLUMO_DEBIAN_SOURCES_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/vellumo/debian-sources}"

# Runs an apt command with the private configuration: private_apt apt-get ...
private_apt() {
  local apt_dir="$VELLUMO_DEBIAN_SOURCES_DIR/apt"
  # As root, apt would hand downloads to its "_apt" user, who cannot write
  # into a private directory of root's; they stay with root instead.
  local sandbox=()
  [ "$(id -u)" -eq 0 ] && sandbox=(-o APT::Sandbox::User=root)
  "$@" -o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts="$apt_dir/sources.list.d" \
    -o Dir::State="$apt_dir/state" -o Dir::Cache="$apt_dir/cache" "${sandbox[@]}"
}

# Writes deb-src entries for the Debian archives and suites the machine
# installs from into the private configuration, then fetches their package
# lists once.
enable_debian_sources() {
  local apt_dir="$VELLUMO_DEBIAN_SOURCES_DIR/apt"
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

# Unpacks a Debian source package below $VELLUMO_DEBIAN_SOURCES_DIR/src (once) and prints its
# directory: debian_source SOURCE BINARY. The version of the installed Linux
# package BINARY comes first, so both builds compile the same code; when the
# archive no longer serves it, the newest source version that it does serve.
debian_source() {
  local package="$1" binary="$2" src_dir="$VELLUMO_DEBIAN_SOURCES_DIR/src/$1"
  if [ ! -f "$src_dir/.unpacked" ]; then
    ensure_packages dpkg-dev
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
