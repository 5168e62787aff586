#!/bin/sh
# `make check-debian13`: makes a minimal Debian 13 from Debian's packages (debootstrap),
# copies this tree's files into it and runs the README's test command there, as on a
# fresh machine, then the clang check (Debian 13's clang). Whatever happens, also on failure or interrupt, it unmounts and removes
# what it made. Needs root (debootstrap, chroot, mounts).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if [ "$(id -u)" -ne 0 ]; then
  echo "check-debian13: needs root, for debootstrap, chroot and mounts" >&2
  exit 1
fi
sh scripts/setup.sh debian13

work=$root/build-debian13
target=$work/root
log=$root/build/debian13.log
mkdir -p "$root/build"

cleanup() {
  for fs in dev sys proc; do
    if mountpoint -q "$target/$fs" 2>/dev/null; then umount -R "$target/$fs" || umount -lR "$target/$fs"; fi
  done
  # Never deletes through a mount that is somehow still there.
  rm -rf --one-file-system "$work"
}
cleanup
trap cleanup EXIT
# The run inside has a process group of its own, so that an interrupt ends all of it
# (apt, the build, Xvfb) before the mounts go.
child=""
interrupted() {
  if [ -n "$child" ]; then
    kill -TERM "-$child" 2>/dev/null || true
    # dpkg may hold on to finish a package; after ten seconds it is not asked again.
    for _ in 1 2 3 4 5 6 7 8 9 10; do
      kill -0 "-$child" 2>/dev/null || break
      sleep 1
    done
    kill -KILL "-$child" 2>/dev/null || true
    wait "$child" 2>/dev/null || true
  fi
  exit 130
}
trap interrupted INT TERM HUP

# The mirror this machine's own Debian packages come from; the project names none.
mirror=$(sed -n -e 's/^URIs: *\([^ ]*\/debian\/*\)\( .*\)*$/\1/p' \
  -e 's/^deb  *\(\[[^]]*\]  *\)*\([^ ]*\/debian\/*\) .*/\2/p' \
  /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null | head -n 1)
if [ -z "$mirror" ]; then
  echo "check-debian13: no Debian mirror in this machine's apt sources" \
    "(/etc/apt/sources.list or /etc/apt/sources.list.d/*.sources); configure one first" >&2
  exit 1
fi

echo "check-debian13: making a minimal Debian 13 from $mirror (log: build/debian13.log)"
mkdir -p "$work"
if ! debootstrap --variant=minbase trixie "$target" "$mirror" >"$log" 2>&1; then
  cat "$log" >&2
  echo "check-debian13: debootstrap failed" >&2
  exit 1
fi
cp /etc/resolv.conf "$target/etc/resolv.conf"
mount -t proc proc "$target/proc"
mount -t sysfs sys "$target/sys"
mount --rbind /dev "$target/dev"
mount --make-rslave "$target/dev"

# The tree's own files as they stand, not the build trees beside them.
mkdir -p "$target/buttons"
git ls-files -z | tar --null -T - -cf - | tar -xf - -C "$target/buttons"

echo "check-debian13: in it, as on a fresh machine: sh scripts/setup.sh && make test, then make check-clang"
setsid chroot "$target" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
  LANG=C.UTF-8 /bin/sh -c 'cd /buttons && sh scripts/setup.sh && make test && make check-clang' &
child=$!
status=0
wait "$child" || status=$?
child=""
exit "$status"
