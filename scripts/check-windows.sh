#!/bin/sh
# `make check-windows`: cross-builds buttons.exe with MinGW-w64 and a MinGW build of
# Allegro (MINGW_ALLEGRO, else the kit in build-kits/, which `make kit-mingw` builds), then
# runs the Windows checks under Wine on an Xvfb of their own.
#   sh scripts/check-windows.sh          build and check
#   sh scripts/check-windows.sh build    build only: buttons.exe with its DLLs and font in
#                                        build-windows
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mode=${1:-check}
case $mode in
  check | build) ;;
  *)
    echo "usage: sh scripts/check-windows.sh [build]" >&2
    exit 2
    ;;
esac
sh scripts/setup.sh windows
kit=${MINGW_ALLEGRO:-build-kits/mingw}
[ -f "$kit/toolchain-mingw64.cmake" ] || {
  echo "check-windows: $kit is no MinGW-w64 kit (no toolchain-mingw64.cmake); make kit-mingw builds one" >&2
  exit 1
}
kit=$(cd "$kit" && pwd)

# The mingw preset, whose folder this is, takes its kit from MINGW_ALLEGRO.
out=build-windows
MINGW_ALLEGRO=$kit cmake --preset mingw >/dev/null
cmake --build --preset mingw -j "${JOBS:-2}"

# What buttons.exe loads: the kit's Allegro and the posix-thread MinGW runtime.
cc=x86_64-w64-mingw32-g++-posix
cp "$kit"/bin/*.dll "$out"/
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  x86_64-w64-mingw32-strip -o "$out/$dll" "$($cc -print-file-name=$dll)"
done
if [ "$mode" = build ]; then exit 0; fi

# A Wine prefix of the check's own, made once (about 15 s) and kept in the build folder.
export WINEPREFIX="$root/$out/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
export WINE=/usr/lib/wine/wine64 BUTTONS_WINDOWS_DIR="$root/$out"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "check-windows: making a Wine prefix"
  # wineboot wants a display; any will do, so it gets a virtual one that goes with it.
  xvfb-run -a sh -c '"$WINE" wineboot --init >/dev/null 2>&1 && /usr/lib/wine/wineserver -w'
fi
status=0
build/tests/windows_tests || status=$?
/usr/lib/wine/wineserver -k 2>/dev/null || true
exit $status
