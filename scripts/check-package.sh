#!/bin/sh
# `make check-package`: makes the release files (scripts/package.sh) and proves each where a
# user puts it: the amd64 Debian package in a fresh Debian 12 and a fresh Debian 13, the
# arm64 one in a fresh arm64 Debian 12 run through qemu-user-static (check-deb.sh, as
# root), the Windows zip under a fresh Wine prefix (check-windows-zip.sh), the web zip
# behind a static server (check-web-zip.sh). Then a copy of this tree in another folder,
# built from nothing, must make the same bytes.
# deb, deb_arm64, windows and web come from the release.env that package.sh writes.
# shellcheck disable=SC2154
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
sh scripts/package.sh
. build/package/release.env

if [ "$(id -u)" -eq 0 ]; then
  sh scripts/check-deb.sh "$deb" bookworm trixie
  sh scripts/check-deb.sh "$deb_arm64" bookworm
elif [ "${CI:-}" = true ]; then
  echo "check-package: the Debian package's check needs root" >&2
  exit 1
else
  echo "check-package: the Debian package's check needs root (debootstrap, chroot); skipped"
fi
sh scripts/check-windows-zip.sh "$windows"
sh scripts/check-web-zip.sh "$web"

# The tree's own files, as check-debian13 takes them, at another path: every build made
# anew there, against the same kits.
again=$root/build/package/again
rm -rf "$again"
mkdir -p "$again/buttons"
git ls-files -z | tar --null -T - -cf - | tar -xf - -C "$again/buttons"
echo "check-package: the same tree copied to build/package/again/buttons and packed anew there"
(cd "$again/buttons" && MINGW_ALLEGRO=$MINGW_ALLEGRO WASM_ALLEGRO=$WASM_ALLEGRO \
  sh scripts/package.sh >"$again/package.log" 2>&1) || {
  cat "$again/package.log" >&2
  echo "check-package: packing the copy failed" >&2
  exit 1
}
differ=0
for file in "$deb" "$deb_arm64" "$windows" "$web"; do
  if cmp -s "$file" "$again/buttons/$file"; then
    echo "check-package: the same bytes: $file ($(sha256sum <"$file" | cut -c1-16)...)"
  else
    echo "check-package: not the same bytes from the copy: $file" >&2
    differ=1
  fi
done
if [ "$differ" -ne 0 ]; then
  echo "check-package: the copy's files are kept in build/package/again for comparing" >&2
  exit 1
fi
rm -rf "$again"
