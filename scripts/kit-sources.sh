#!/bin/sh
# The source archives of the kits: prints the path of each library's archive named (all of
# kits/sources.txt without an argument), one a line, once its SHA-256 is the pinned one.
#   sh scripts/kit-sources.sh [LIBRARY]...
# An archive comes from the folder BUTTONS_SOURCES (by default ../shared/sources), else from
# build-kits/sources, where a fetched one is kept, else from the mirror BUTTONS_SOURCES_URL,
# which serves the archives under their names, else from where it is published.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-kits
pins=$root/kits/sources.txt

say() { echo "kits: $*" >&2; }
fail() {
  say "$*"
  exit 1
}
sha256() { sha256sum "$1" | cut -d ' ' -f 1; }

# The pinned line of a library: its archive, SHA-256 and public address.
pinned() {
  line=$(awk -v lib="$1" '$1 == lib { print $2, $3, $4 }' "$pins")
  [ -n "$line" ] || fail "kits/sources.txt pins no archive for $1"
  echo "$line"
}

# Holds an archive to its pinned hash; a mismatch is one line naming the file and both.
check_hash() { # file name hash where-from
  got=$(sha256 "$1")
  [ "$got" = "$3" ] && return 0
  say "$2: SHA-256 $got, but kits/sources.txt pins $3 ($4)"
  return 1
}

# Downloads a URL into a file with curl, showing progress; a stalled transfer ends.
download() { # url file
  command -v curl >/dev/null 2>&1 || fail "downloading needs curl (Debian: curl)"
  say "fetching $1"
  curl -fL --progress-bar --connect-timeout 30 --speed-limit 1 --speed-time 60 -o "$2" "$1"
}

# Debian's source package of a version through a source list made from this machine's own
# apt sources, with an apt state of its own (no root needed, nothing of the system changed).
apt_source() { # package=version folder
  command -v apt-get >/dev/null 2>&1 || return 1
  mirror=$(sh "$root/scripts/debian-mirror.sh")
  suite=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")
  [ -n "$mirror" ] && [ -n "$suite" ] || return 1
  apt=$2/apt
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
  {
    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\n' "$mirror" "$suite"
    keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    [ -f "$keyring" ] && printf 'Signed-By: %s\n' "$keyring"
  } >"$apt/kits.sources"
  say "fetching Debian's source package $1 from $mirror ($suite)"
  set -- "$1" "$2" -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt" \
    -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o Debug::NoLocking=true \
    -o APT::Sandbox::User=root
  pkg=$1 dir=$2
  shift 2
  apt-get "$@" -q update >"$apt/log" 2>&1 || {
    tail -n 5 "$apt/log" >&2
    return 1
  }
  (cd "$dir" && apt-get "$@" -q source --download-only "$pkg") >&2
}

# Prints the path of a library's archive after checking its hash: from BUTTONS_SOURCES,
# else from build-kits/sources, where a fetched one is kept once it is checked.
archive() { # library
  entry=$(pinned "$1")
  # shellcheck disable=SC2086 # the line's three fields
  set -- $entry
  name=$1 want=$2 origin=$3
  folder=${BUTTONS_SOURCES:-$(cd "$root/.." && pwd)/shared/sources}
  if [ -n "${BUTTONS_SOURCES:-}" ] && [ ! -d "$folder" ]; then
    fail "BUTTONS_SOURCES names $folder, which is no folder"
  fi
  if [ -e "$folder/$name" ]; then
    check_hash "$folder/$name" "$name" "$want" "in $folder" || exit 1
    echo "$folder/$name"
    return
  fi
  kept=$out/sources/$name
  # One fetch at a time: both kits are built from two of the archives.
  mkdir -p "$out/sources"
  if command -v flock >/dev/null 2>&1; then
    exec 8>"$out/.sources.lock"
    flock 8
  fi
  if [ -e "$kept" ]; then
    if [ "$(sha256 "$kept")" = "$want" ]; then
      echo "$kept"
      return
    fi
    say "$name in build-kits/sources is not the pinned one; fetching it again"
    rm -f "$kept"
  fi
  part=$out/sources/.$name.part
  rm -rf "$part"
  if [ -n "${BUTTONS_SOURCES_URL:-}" ]; then
    where="the mirror ${BUTTONS_SOURCES_URL%/}/"
    download "${BUTTONS_SOURCES_URL%/}/$name" "$part" || true
  else
    case $origin in
      apt-source:*)
        where="Debian's source package ${origin#apt-source:}"
        mkdir -p "$part.d"
        if apt_source "${origin#apt-source:}" "$part.d" && [ -f "$part.d/$name" ]; then
          mv "$part.d/$name" "$part"
        fi
        rm -rf "$part.d"
        ;;
      *)
        where=$origin
        download "$origin" "$part" || true
        ;;
    esac
  fi
  if [ ! -s "$part" ]; then
    rm -f "$part"
    fail "$name: not in $folder, and not to be had from $where; put it in that folder," \
      "or name another with BUTTONS_SOURCES, or a mirror with BUTTONS_SOURCES_URL"
  fi
  check_hash "$part" "$name" "$want" "from $where" || {
    rm -f "$part"
    exit 1
  }
  mv "$part" "$kept"
  echo "$kept"
}

# The pinned libraries' names, one word each.
# shellcheck disable=SC2046
[ $# -gt 0 ] || set -- $(awk '!/^#/ && NF { print $1 }' "$pins")
for lib in "$@"; do archive "$lib"; done
