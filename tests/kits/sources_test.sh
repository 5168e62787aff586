#!/bin/sh
# The kits' source archives: each is held to its pinned hash wherever it comes from (the
# folder BUTTONS_SOURCES, build-kits/sources, a mirror, a public address), a mirror on
# 127.0.0.1 serves what the folder lacks, and nothing that fails its hash is kept. Runs the
# project's own scripts/kit-sources.sh in a copy of the project whose kits/sources.txt pins
# small archives made here, so it needs neither the network nor the real archives.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../.." && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/kits-sources.XXXXXX")
server=""
cleanup() {
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

for tool in curl python3 sha256sum; do
  command -v "$tool" >/dev/null || {
    echo "sources_test: needs $tool" >&2
    exit 1
  }
done

# A port nothing listens on: a mirror that is down, and the public addresses of the copy.
closed_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

# The copy of the project, pinning three archives of a few files each.
copy=$tmp/project
mkdir -p "$copy/scripts" "$copy/kits" "$tmp/made"
cp "$project/scripts/kit-sources.sh" "$project/scripts/debian-mirror.sh" "$copy/scripts/"
libraries="allegro freetype sdl"
{
  echo "# Archives made by the test."
  for lib in $libraries; do
    mkdir -p "$tmp/made/$lib-1.0"
    for n in 1 2 3; do head -c 20000 /dev/urandom >"$tmp/made/$lib-1.0/file$n"; done
    tar -czf "$tmp/made/$lib-1.0.tar.gz" -C "$tmp/made" "$lib-1.0"
    echo "$lib $lib-1.0.tar.gz $(sha256sum "$tmp/made/$lib-1.0.tar.gz" | cut -d ' ' -f 1)" \
      "http://127.0.0.1:$closed_port/$lib-1.0.tar.gz"
  done
} >"$copy/kits/sources.txt"
pinned() { awk -v lib="$1" '$1 == lib { print $3 }' "$copy/kits/sources.txt"; }

# The mirror: a plain HTTP server on 127.0.0.1 over a folder the cases fill.
mirror=$tmp/mirror
mkdir -p "$mirror"
python3 -u -m http.server --bind 127.0.0.1 --directory "$mirror" 0 >"$tmp/server.log" 2>&1 &
server=$!
port=""
for _ in $(seq 300); do
  port=$(sed -n 's/.* port \([0-9][0-9]*\).*/\1/p' "$tmp/server.log" | head -n 1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || {
  cat "$tmp/server.log" >&2
  echo "sources_test: the mirror did not start" >&2
  exit 1
}
mirror_url=http://127.0.0.1:$port

# Fills a folder with the made archives as a state names them: all, none, or all with one
# of them changed in a byte, truncated, or missing (changed:sdl and the like).
fill() { # folder state
  rm -rf "$1"
  mkdir -p "$1"
  [ "$2" = none ] && return 0
  for lib in $libraries; do cp "$tmp/made/$lib-1.0.tar.gz" "$1/"; done
  [ "$2" = all ] && return 0
  file=$1/${2#*:}-1.0.tar.gz
  case ${2%%:*} in
    changed)
      # A byte other than the one there: an X over an X (one archive in 256) changed nothing.
      byte=X
      [ "$(od -An -c -j 100 -N 1 "$file" | tr -d ' ')" != X ] || byte=Y
      printf '%s' "$byte" | dd of="$file" bs=1 seek=100 conv=notrunc 2>/dev/null
      ;;
    truncated) head -c 10000 "$tmp/made/${2#*:}-1.0.tar.gz" >"$file" ;;
    missing) rm "$file" ;;
  esac
}

passed=0 failed=0
# One case: the folder, the mirror and build-kits/sources as their states say, then
# kit-sources.sh for every archive. The mirror is "down" (nothing listens), "unset" (no
# mirror: the public addresses, where nothing listens either) or a state of fill. Wanted:
# the exit status, a line of its output or its standard error (a pattern, {changed}
# standing for the hash of the changed or truncated archive and {pinned} for its pinned
# one) and what build-kits/sources holds after it.
check() { # description folder mirror kept status line kept-after
  what=$1
  fill "$tmp/folder" "$2"
  rm -rf "${mirror:?}"/*
  case $3 in
    down) url=http://127.0.0.1:$closed_port ;;
    unset) url="" ;;
    *)
      fill "$tmp/served" "$3"
      cp "$tmp/served"/* "$mirror/" 2>/dev/null || true
      url=$mirror_url
      ;;
  esac
  rm -rf "$copy/build-kits"
  [ "$4" = none ] || fill "$copy/build-kits/sources" "$4"

  status=0
  if [ -n "$url" ]; then
    BUTTONS_SOURCES=$tmp/folder BUTTONS_SOURCES_URL=$url sh "$copy/scripts/kit-sources.sh" \
      >"$tmp/out" 2>"$tmp/err" || status=$?
  else
    (unset BUTTONS_SOURCES_URL && BUTTONS_SOURCES=$tmp/folder \
      sh "$copy/scripts/kit-sources.sh") >"$tmp/out" 2>"$tmp/err" || status=$?
  fi

  line=$6
  for state in "$2" "$3"; do
    case $state in
      changed:* | truncated:*)
        lib=${state#*:}
        src=$tmp/folder
        [ "$state" = "$2" ] || src=$tmp/served
        line=$(echo "$line" | sed -e "s/{changed}/$(sha256sum "$src/$lib-1.0.tar.gz" | cut -c 1-64)/" \
          -e "s/{pinned}/$(pinned "$lib")/")
        ;;
    esac
  done
  kept=$(ls -A "$copy/build-kits/sources" 2>/dev/null | tr '\n' ' ' | sed 's/ $//')
  want_kept=""
  for lib in $(echo "$7" | tr ',' ' '); do want_kept="$want_kept $lib-1.0.tar.gz"; done
  want_kept=${want_kept# }
  wrong=""
  [ "$status" = "$5" ] || wrong="$wrong; exit status $status, not $5"
  cat "$tmp/out" "$tmp/err" | grep -Eqx "$line" || wrong="$wrong; no line \"$line\""
  [ "$kept" = "$want_kept" ] || wrong="$wrong; build-kits/sources holds \"$kept\", not \"$want_kept\""
  if [ -z "$wrong" ]; then
    passed=$((passed + 1))
    echo "ok: $what"
  else
    failed=$((failed + 1))
    echo "FAILED: $what${wrong}"
    sed 's/^/  stdout: /' "$tmp/out"
    sed 's/^/  stderr: /' "$tmp/err"
  fi
}

folder="$tmp/folder"
check "a folder holding every archive serves them in place, with no mirror up" \
  all down none 0 "$folder/sdl-1.0.tar.gz" ""
check "an archive changed in one byte in the folder stops, though the mirror has it right" \
  changed:sdl all none 1 "kits: sdl-1.0.tar.gz: SHA-256 {changed}, but kits/sources.txt pins {pinned} \(in $folder\)" ""
check "a truncated archive in the folder stops" \
  truncated:freetype all none 1 "kits: freetype-1.0.tar.gz: SHA-256 {changed}, but kits/sources.txt pins {pinned} \(in $folder\)" ""
check "the mirror serves what an empty folder lacks, and the downloads are kept" \
  none all none 0 "kits: fetching $mirror_url/allegro-1.0.tar.gz" "allegro,freetype,sdl"
check "the mirror serves only what the folder lacks" \
  missing:sdl all none 0 "kits: fetching $mirror_url/sdl-1.0.tar.gz" "sdl"
check "an archive the mirror serves changed stops, and is not kept" \
  none changed:allegro none 1 "kits: allegro-1.0.tar.gz: SHA-256 {changed}, but kits/sources.txt pins {pinned} \(from the mirror $mirror_url/\)" ""
check "a download cut short stops, and only the archives fetched whole are kept" \
  none truncated:freetype none 1 "kits: freetype-1.0.tar.gz: SHA-256 {changed}, but kits/sources.txt pins {pinned} \(from the mirror $mirror_url/\)" "allegro"
check "an archive the mirror lacks is named, with where to put it" \
  none none none 1 "kits: allegro-1.0.tar.gz: not in $folder, and not to be had from the mirror $mirror_url/; put it in that folder, or name another with BUTTONS_SOURCES, or a mirror with BUTTONS_SOURCES_URL" ""
check "a mirror that is down is named" \
  none down none 1 "kits: allegro-1.0.tar.gz: not in $folder, and not to be had from the mirror http://127.0.0.1:$closed_port/; .*" ""
check "without a mirror, a public address that cannot be reached is named" \
  none unset none 1 "kits: allegro-1.0.tar.gz: not in $folder, and not to be had from http://127.0.0.1:$closed_port/allegro-1.0.tar.gz; .*" ""
check "archives fetched before serve with the mirror down" \
  none down all 0 "$copy/build-kits/sources/freetype-1.0.tar.gz" "allegro,freetype,sdl"
check "an archive kept from before that is no longer right is fetched again" \
  none all changed:sdl 0 "kits: sdl-1.0.tar.gz in build-kits/sources is not the pinned one; fetching it again" "allegro,freetype,sdl"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
