#!/bin/sh
# The Windows zip where a user puts it: unzipped into an empty folder, as one folder named
# like the zip, and run by Wine with a
# prefix made for it, which holds nothing but Windows' own DLLs, and no WINEPATH: the
# Windows checks (tests/windows) pass on that folder alone.
#   sh scripts/check-windows-zip.sh ZIP
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
zip=$(realpath "${1:?usage: sh scripts/check-windows-zip.sh ZIP}")
sh scripts/setup.sh windows
sh scripts/setup.sh check-package

work=$root/build/package/windows-check
cleanup() {
  [ -z "${WINEPREFIX:-}" ] || /usr/lib/wine/wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
cleanup
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
mkdir -p "$work/folder"
. scripts/zip-layout.sh
zip_layout check-windows-zip "$zip" "$work/folder"

unset WINEPATH
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
export WINE=/usr/lib/wine/wine64 BUTTONS_WINDOWS_DIR="$work/folder/$zip_name"
echo "check-windows-zip: ${zip#"$root"/} unzipped alone; making a fresh Wine prefix for it"
xvfb-run -a sh -c '"$WINE" wineboot --init >/dev/null 2>&1 && /usr/lib/wine/wineserver -w'
build/tests/windows_tests
