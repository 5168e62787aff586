#!/bin/sh
# Prints the folder of the Allegro kit a cross build uses, for every script that needs one:
#   sh scripts/kit-dir.sh mingw   MINGW_ALLEGRO if set, else build-kits/mingw
#   sh scripts/kit-dir.sh wasm    WASM_ALLEGRO if set, else build-kits/wasm
# A kit that the variable names is used as it is. The one in build-kits/ is built first
# when it is missing or stale (scripts/kits.sh, whose lines go to standard error, so that
# standard output carries the folder alone).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)

case ${1:-} in
  mingw) named=${MINGW_ALLEGRO:-} variable=MINGW_ALLEGRO mark=toolchain-mingw64.cmake ;;
  wasm) named=${WASM_ALLEGRO:-} variable=WASM_ALLEGRO mark=prefix/lib/pkgconfig/allegro-5.pc ;;
  *)
    echo "usage: sh scripts/kit-dir.sh mingw|wasm" >&2
    exit 2
    ;;
esac

if [ -n "$named" ]; then
  if [ ! -f "$named/$mark" ]; then
    echo "kits: $variable names $named, which is no $1 kit (it has no $mark)" >&2
    exit 1
  fi
  (cd "$named" && pwd)
  exit 0
fi
sh "$root/scripts/kits.sh" "$1" >&2
echo "$root/build-kits/$1"
