#!/bin/sh
# The kits' superbuild (kits/CMakeLists.txt) on archives made here, so it needs neither the
# network nor the real archives: each archive is held to its pinned hash wherever it comes
# from (the folder BUTTONS_SOURCES, build-kits/downloads, a mirror on 127.0.0.1, a public
# address), nothing that fails its hash is kept, a kept one is not fetched again, and a kit
# whose build fails leaves the kit that was there. Runs in a copy of kits/ whose sources.txt
# pins the made archives.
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

for tool in cmake python3 sha256sum; do
  command -v "$tool" >/dev/null || {
    echo "sources_test: needs $tool" >&2
    exit 1
  }
done

# A port nothing listens on: a mirror that is down, and the public addresses of the copy.
closed_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

# The copy of the project, pinning three archives: small CMake projects that install what a
# Windows kit is put together from, and fail to configure while KITS_TEST_FAIL is set.
copy=$tmp/project
mkdir -p "$copy/scripts" "$tmp/made"
cp -R "$project/kits" "$copy/kits"
cp "$project/scripts/debian-mirror.sh" "$copy/scripts/"
libraries="allegro freetype sdl"
{
  echo "# Archives made by the test."
  for lib in $libraries; do
    src=$tmp/made/$lib-1.0
    mkdir -p "$src/docs"
    for n in 1 2 3; do head -c 20000 /dev/urandom >"$src/file$n"; done
    for file in LICENSE.txt LICENSE.TXT docs/FTL.TXT; do echo "$lib" >"$src/$file"; done
    cat >"$src/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(made NONE)
if(DEFINED ENV{KITS_TEST_FAIL})
  message(FATAL_ERROR "made to fail")
endif()
install(FILES file1 DESTINATION lib RENAME libfreetype.a)
install(FILES file2 DESTINATION lib RENAME liballegro.dll.a)
install(FILES file3 DESTINATION include/allegro5)
install(FILES file3 DESTINATION include/freetype2)
CMAKE
    tar -czf "$src.tar.gz" -C "$tmp/made" "$lib-1.0"
    echo "$lib $lib-1.0.tar.gz $(sha256sum "$src.tar.gz" | cut -d ' ' -f 1)" \
      "http://127.0.0.1:$closed_port/$lib-1.0.tar.gz"
  done
} >"$copy/kits/sources.txt"
pinned() { awk -v lib="$1" '$1 == lib { print $3 }' "$copy/kits/sources.txt"; }
kits=$copy/build-kits
cmake -S "$copy/kits" -B "$kits" -DBUTTONS_KITS=mingw >"$tmp/configure.log" 2>&1 || {
  cat "$tmp/configure.log" >&2
  echo "sources_test: the superbuild did not configure" >&2
  exit 1
}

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
# Counts a case as passed when $wrong is empty, showing the build's output otherwise.
verdict() { # description
  if [ -z "$wrong" ]; then
    passed=$((passed + 1))
    echo "ok: $1"
  else
    failed=$((failed + 1))
    echo "FAILED: $1${wrong}"
    sed 's/^/  output: /' "$tmp/out"
  fi
}

# One case of the archives: the folder, the mirror and build-kits/downloads as their states
# say, then the superbuild's `sources` target, every archive tried (make -k). The mirror is
# "down" (nothing listens), "unset" (no mirror: the public addresses, where nothing listens
# either) or a state of fill. Wanted: success or failure, a line of the output (a pattern,
# {changed} standing for the hash of the changed or truncated archive and {pinned} for its
# pinned one), a pattern no line may match (or ""), and the archives build-kits/downloads
# holds after it.
check() { # description folder mirror kept outcome line no-line kept-after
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
  rm -rf "$kits/downloads"
  [ "$4" = none ] || fill "$kits/downloads" "$4"

  status=0
  BUTTONS_SOURCES=$tmp/folder BUTTONS_SOURCES_URL=$url \
    cmake --build "$kits" --target sources -- -k >"$tmp/out" 2>&1 || status=$?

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
  kept=$(ls -A "$kits/downloads" 2>/dev/null | tr '\n' ' ' | sed 's/ $//')
  want_kept=""
  for lib in $(echo "$8" | tr ',' ' '); do want_kept="$want_kept $lib-1.0.tar.gz"; done
  want_kept=${want_kept# }
  wrong=""
  case $5-$status in
    ok-0 | fails-[1-9]*) ;;
    *) wrong="$wrong; exit status $status where it $5" ;;
  esac
  grep -Eqx "$line" "$tmp/out" || wrong="$wrong; no line \"$line\""
  if [ -n "$7" ] && grep -Eq "$7" "$tmp/out"; then wrong="$wrong; a line \"$7\""; fi
  [ "$kept" = "$want_kept" ] || wrong="$wrong; build-kits/downloads holds \"$kept\", not \"$want_kept\""
  verdict "$1"
}

folder="$tmp/folder"
done_line='(\[ *[0-9]+%\] )?Built target sources'
check "a folder holding every archive serves them, with no mirror up" \
  all down none ok "$done_line" "kits: fetching" "allegro,freetype,sdl"
check "an archive changed in one byte in the folder stops, though the mirror has it right" \
  changed:sdl all none fails "kits: sdl-1.0.tar.gz: SHA-256 {changed}, but kits/sources.txt pins {pinned} \(in $folder\)" \
  "kits: fetching" "allegro,freetype"
check "a truncated archive in the folder stops" \
  truncated:freetype all none fails "kits: freetype-1.0.tar.gz: SHA-256 {changed}, but kits/sources.txt pins {pinned} \(in $folder\)" \
  "" "allegro,sdl"
check "the mirror serves what an empty folder lacks, and the downloads are kept" \
  none all none ok "kits: fetching $mirror_url/allegro-1.0.tar.gz" "" "allegro,freetype,sdl"
check "the mirror serves only what the folder lacks" \
  missing:sdl all none ok "kits: fetching $mirror_url/sdl-1.0.tar.gz" "kits: fetching .*/(allegro|freetype)-" \
  "allegro,freetype,sdl"
check "an archive the mirror serves changed stops, and is not kept" \
  none changed:allegro none fails "kits: allegro-1.0.tar.gz: SHA-256 {changed}, but kits/sources.txt pins {pinned} \(from the mirror $mirror_url/\)" \
  "" "freetype,sdl"
check "a download cut short stops, and only the archives fetched whole are kept" \
  none truncated:freetype none fails "kits: freetype-1.0.tar.gz: SHA-256 {changed}, but kits/sources.txt pins {pinned} \(from the mirror $mirror_url/\)" \
  "" "allegro,sdl"
check "an archive the mirror lacks is named, with where to put it" \
  none none none fails "kits: allegro-1.0.tar.gz: not in $folder, and not to be had from the mirror $mirror_url/; put it in that folder, or name another with BUTTONS_SOURCES, or a mirror with BUTTONS_SOURCES_URL" \
  "" ""
check "a mirror that is down is named" \
  none down none fails "kits: allegro-1.0.tar.gz: not in $folder, and not to be had from the mirror http://127.0.0.1:$closed_port/; .*" \
  "" ""
check "without a mirror, a public address that cannot be reached is named" \
  none unset none fails "kits: allegro-1.0.tar.gz: not in $folder, and not to be had from http://127.0.0.1:$closed_port/allegro-1.0.tar.gz; .*" \
  "" ""
check "archives kept from before serve with the mirror down, none fetched again" \
  none down all ok "$done_line" "kits: fetching" "allegro,freetype,sdl"
check "an archive kept from before that is no longer right is fetched again" \
  none all changed:sdl ok "kits: sdl-1.0.tar.gz in build-kits/downloads is not the pinned one; fetching it again" \
  "kits: fetching .*/(allegro|freetype)-" "allegro,freetype,sdl"

# The Windows kit built from the made archives (kept from the cases above): put together
# whole, left as it was by a build that fails, whose log is shown, and replaced once a
# build succeeds.
build_kit() { # outcome [variable=value]
  status=0
  env BUTTONS_SOURCES="$tmp/folder" BUTTONS_SOURCES_URL="" ${2:+"$2"} \
    cmake --build "$kits" --target kit-mingw >"$tmp/out" 2>&1 || status=$?
  case $1-$status in
    ok-0 | fails-[1-9]*) ;;
    *) wrong="$wrong; exit status $status where it $1" ;;
  esac
}
fill "$tmp/folder" all
wrong=""
build_kit ok
[ -f "$kits/mingw/toolchain-mingw64.cmake" ] && [ -f "$kits/mingw/lib/liballegro.dll.a" ] &&
  [ -f "$kits/mingw/licenses/freetype/FTL.TXT" ] || wrong="$wrong; build-kits/mingw is not a whole kit"
verdict "a kit is put together whole in build-kits/mingw"

wrong=""
echo "the kit before" >"$kits/mingw/before"
touch "$copy/kits/allegro.cmake"
build_kit fails KITS_TEST_FAIL=1
grep -q "made to fail" "$tmp/out" || wrong="$wrong; the failed configure's log is not shown"
[ -f "$kits/mingw/before" ] || wrong="$wrong; the kit that was there is gone"
[ ! -d "$kits/.mingw.new" ] || wrong="$wrong; a half-made kit is left"
verdict "a library whose build fails leaves the kit that was there, and shows its log"

wrong=""
build_kit ok
[ ! -f "$kits/mingw/before" ] && [ -f "$kits/mingw/toolchain-mingw64.cmake" ] ||
  wrong="$wrong; the new kit did not take the old one's place"
verdict "the next build that succeeds replaces the kit"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
