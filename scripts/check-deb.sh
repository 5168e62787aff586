#!/bin/sh
# A Debian package where a user puts it: lintian (silent even at --pedantic) and
# desktop-file-validate on it, then installed with apt into a fresh minimal Debian of each
# SUITE named (bookworm and trixie, Debian 12 and 13, by default) of the package's
# architecture, which must bring every library it needs by itself; there the program is
# started as its desktop entry says and its man page read (tests/deb); then it is removed,
# and must leave nothing behind. An arm64 package's Debian is an arm64 one, whose programs
# run through qemu-user-static: there it is installed and started, which is what differs
# from the machine's own architecture. Whatever happens, each Debian made for it is
# unmounted and removed. Needs root (debootstrap, chroot, mounts).
#   sh scripts/check-deb.sh DEB [SUITE...]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
deb=$(realpath "${1:?usage: sh scripts/check-deb.sh DEB [SUITE...]}")
shift
suites=${*:-bookworm trixie}
if [ "$(id -u)" -ne 0 ]; then
  echo "check-deb: needs root, for debootstrap, chroot and mounts" >&2
  exit 1
fi
sh scripts/setup.sh check-package

# Any tag at all fails, down to the informational and pedantic ones, which lintian shows
# (and so counts) only when asked; --info explains each one found.
echo "check-deb: lintian --display-info --pedantic ${deb#"$root"/}"
lintian --display-info --pedantic --info --fail-on error,warning,info,pedantic "$deb"
entry=$(mktemp -d)
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/applications/buttons.desktop \
  >"$entry/buttons.desktop"
valid=0
desktop-file-validate "$entry/buttons.desktop" || valid=$?
rm -r "$entry"
if [ "$valid" -ne 0 ]; then
  echo "check-deb: desktop-file-validate refuses the desktop entry" >&2
  exit 1
fi
echo "check-deb: lintian says nothing, desktop-file-validate finds no fault in the desktop entry"

# The man page dated as the release is, the month of the changelog's top entry, and the
# README it points to in the package.
month=$(LC_ALL=C date -u -d "$(dpkg-parsechangelog -l packaging/changelog -S Date)" '+%B %Y')
page=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/man/man1/buttons.1.gz | zcat)
if ! echo "$page" | grep -q "^\.TH BUTTONS 1 \"$month\" "; then
  echo "check-deb: the man page is not dated $month, as packaging/changelog's top entry" >&2
  exit 1
fi
if ! dpkg-deb -c "$deb" | grep ' \./usr/share/doc/buttons/README\.md$' >/dev/null ||
  ! echo "$page" | grep -q '/usr/share/doc/buttons/README\.md'; then
  echo "check-deb: the README is not in /usr/share/doc/buttons, where the man page points" >&2
  exit 1
fi
echo "check-deb: the man page is dated $month and points to the README the package carries"

# The README's line that removes the package and what it brought, in its backquotes.
removal=$(sed -n 's/.*`\(sudo dpkg --purge buttons[^`]*\)`.*/\1/p' README.md | sed 's/sudo //g')
if [ -z "$removal" ]; then
  echo "check-deb: README.md has no line that removes the package" >&2
  exit 1
fi

. scripts/debian-root.sh
debian_arch=$(dpkg-deb -f "$deb" Architecture)
emulated=no
[ "$debian_arch" = "$(dpkg --print-architecture)" ] || emulated=yes
debian_in_memory=yes
name=${deb##*/}

# Every file of the root, but what apt, dpkg and man-db keep for themselves and the user's
# own (the home folder, where Mesa caches the shaders it compiled for the program).
root_files() {
  (cd "$debian_root" && find . -xdev \
    \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./tmp -o -path ./var/lib/apt \
    -o -path ./var/lib/dpkg -o -path ./var/cache -o -path ./var/log -o -path ./root \) \
    -prune -o -print) | LC_ALL=C sort
}
root_packages() {
  chroot "$debian_root" dpkg-query -W -f='${Package} ${Version}\n' | LC_ALL=C sort
}

# The README's removal line, run as it stands but for sudo, on the package installed and
# after a plain `apt-get remove`; each time nothing may be left behind. Whatever apt asks
# is answered yes, inside the root: the root's commands run with no input of the caller's.
removed() {
  echo "check-deb: $removal, $1"
  debian_root_run "yes | { $removal; }" >>"$log" 2>&1 || {
    cat "$log" >&2
    echo "check-deb: the package could not be removed so, $1" >&2
    exit 1
  }
  if ! root_files | cmp -s - "$debian_work/files-before" ||
    ! root_packages | cmp -s - "$debian_work/packages-before"; then
    echo "check-deb: after removal the root is not as it was before the package came:" >&2
    root_files | diff "$debian_work/files-before" - >&2 || true
    root_packages | diff "$debian_work/packages-before" - >&2 || true
    exit 1
  fi
}

# check_in SUITE: the package installed, started and removed in a fresh Debian SUITE.
check_in() {
  started=$(date +%s)
  place=$1-$debian_arch
  debian_work=$root/build/package/$place
  debian_root=$debian_work/root
  log=$root/build/package/$place-apt.log
  debian_root_traps
  if [ "$emulated" = yes ]; then
    debian_root_make check-deb "$1" "$root/build/package/$place.log"
  else
    # man-db, which `man buttons` needs, as on any desktop; the package itself needs none.
    debian_root_make check-deb "$1" "$root/build/package/$place.log" --include=man-db
  fi

  cp "$deb" "$debian_root/tmp/"
  debian_root_run 'apt-get update -q' >"$log" 2>&1 || {
    cat "$log" >&2
    echo "check-deb: apt-get update failed in the new Debian" >&2
    exit 1
  }
  root_files >"$debian_work/files-before"
  root_packages >"$debian_work/packages-before"

  echo "check-deb: apt-get install ./$name in Debian $1 ($debian_arch), without recommended" \
    "packages (log: build/package/$place-apt.log)"
  debian_root_run "apt-get install -y -q --no-install-recommends ./tmp/$name" >>"$log" 2>&1 || {
    cat "$log" >&2
    echo "check-deb: the package did not install" >&2
    exit 1
  }
  echo "check-deb: it brought $(($(root_packages | wc -l) - $(wc -l <"$debian_work/packages-before") - 1)) packages"

  if [ "$emulated" = yes ]; then
    # The man page and the removal are the same files and the same dpkg on every
    # architecture: the machine's own Debian proves them.
    BUTTONS_DEB_ROOT=$debian_root debian_group build/tests/deb_tests \
      --gtest_filter='Starts/DebStartTest.*'
  else
    BUTTONS_DEB_ROOT=$debian_root debian_group build/tests/deb_tests
    removed "with the package installed"
    { debian_root_run "apt-get install -y -q --no-install-recommends ./tmp/$name" &&
      debian_root_run 'apt-get remove -y -q buttons'; } >>"$log" 2>&1 || {
      cat "$log" >&2
      echo "check-deb: the package did not install and remove again" >&2
      exit 1
    }
    removed "after apt-get remove buttons"
    echo "check-deb: removed by the README's line, with all it brought, and nothing left behind"
  fi
  debian_root_cleanup
  trap - EXIT INT TERM HUP
  echo "check-deb: Debian $1 ($debian_arch) done in $(($(date +%s) - started)) s"
}

for suite in $suites; do
  check_in "$suite"
done
