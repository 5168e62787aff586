#!/bin/sh
# The program as a page: builds it with Debian's Emscripten against the WebAssembly Allegro
# kit (WASM_ALLEGRO, else the kit in build-kits/, which `make kit-wasm` builds), and serves
# it.
#   sh scripts/web.sh build [FOLDER [released]]   the page into FOLDER (build-web); with
#                                                 "released", on Allegro as released
#   sh scripts/web.sh serve                       build-web on 127.0.0.1:WEB_PORT (8000)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

build() {
  out=${1:-build-web}
  kit=${WASM_ALLEGRO:-build-kits/wasm}
  [ -f "$kit/prefix/lib/pkgconfig/allegro-5.pc" ] || {
    echo "web: $kit is no WebAssembly kit (no prefix/lib/pkgconfig/allegro-5.pc); make kit-wasm builds one" >&2
    exit 1
  }
  kit=$(cd "$kit" && pwd)
  # Allegro as released asks for glGetError before every draw it flushes, which costs the
  # page its frame rate in Chromium (docs/benchmark.md); the kit's extras/ build has that
  # call in debug builds only, and is used where it is there.
  allegro=$kit/extras/page-allegro/lib/liballegro-static.a
  if [ "${2:-}" = released ]; then
    allegro=""
  elif [ ! -f "$allegro" ]; then
    echo "web: the kit has no $allegro; using Allegro as released (about 40 frames a second)" >&2
    allegro=""
  fi
  # Debian's emcc runs its JavaScript optimiser with whatever node is first, which finds
  # Debian's acorn only here; only the kit's pkg-config files may be found, not the host's.
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
  export PKG_CONFIG_LIBDIR=$kit/prefix/lib/pkgconfig
  # The web preset, in a folder of the caller's; it takes its kit from WASM_ALLEGRO.
  mkdir -p "$out"
  WASM_ALLEGRO=$kit cmake --preset web -B "$out" -DBUTTONS_WEB_ALLEGRO_LIBRARY="$allegro" \
    >"$out/configure.log" 2>&1 || {
    cat "$out/configure.log" >&2
    echo "web: configuring $out failed; the output is above and in $out/configure.log" >&2
    exit 1
  }
  cmake --build "$out" -j "${JOBS:-2}" --target buttons ${TARGETS:-}
}

case "${1:-}" in
  build)
    shift
    build "$@"
    ;;
  serve)
    exec node tools/web/serve.js build-web "${WEB_PORT:-8000}"
    ;;
  *)
    echo "usage: sh scripts/web.sh build [FOLDER [released]] | serve" >&2
    exit 2
    ;;
esac
