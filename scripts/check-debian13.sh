#!/bin/sh
# `make check-debian13`: makes a minimal Debian 13 from Debian's packages (debootstrap),
# copies this tree's files into it and runs the README's test command there, as on a
# fresh machine, then the clang check (Debian 13's clang). Whatever happens, also on
# failure or interrupt, it unmounts and removes what it made. Needs root (debootstrap,
# chroot, mounts).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if [ "$(id -u)" -ne 0 ]; then
  echo "check-debian13: needs root, for debootstrap, chroot and mounts" >&2
  exit 1
fi
sh scripts/setup.sh debian13

. scripts/debian-root.sh
debian_work=$root/build-debian13
debian_root=$debian_work/root
debian_root_traps
debian_root_make check-debian13 trixie "$root/build/debian13.log"

# The tree's own files as they stand, not the build trees beside them.
mkdir -p "$debian_root/buttons"
git ls-files -z | tar --null -T - -cf - | tar -xf - -C "$debian_root/buttons"

echo "check-debian13: in it, as on a fresh machine: sh scripts/setup.sh test && make test, then make check-clang"
debian_root_run 'cd /buttons && sh scripts/setup.sh test && make test && make check-clang'
