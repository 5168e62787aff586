# shellcheck shell=sh
# The caller sets debian_work and debian_root, which shellcheck cannot see.
# shellcheck disable=SC2154
# Sourced, in the project's root, by the checks that make a minimal Debian with
# debootstrap and work inside it (check-debian13.sh, check-deb.sh): the mirror, the root
# and its mounts, runs that an interrupt ends whole, and a clean-up that happens whatever
# happens and never reaches through a mount. The caller sets debian_work (a folder of its
# own, made and removed here) and debian_root (the root, inside it), then calls
# debian_root_traps. With debian_in_memory=yes the work folder is a tmpfs: debootstrap
# and apt run there about three times as fast as on a disk that dpkg's syncs wait for.
# With debian_arch set to another architecture than the machine's (arm64), the root is of
# that architecture, its programs run through qemu-user-static.

# Unmounts what the root has mounted and the tmpfs under it, then removes the work folder.
debian_root_cleanup() {
  for fs in "$debian_root/dev" "$debian_root/sys" "$debian_root/proc" "$debian_work"; do
    if mountpoint -q "$fs" 2>/dev/null; then
      umount -R "$fs" || umount -lR "$fs"
    fi
  done
  # Never deletes through a mount that is somehow still there.
  rm -rf --one-file-system "$debian_work"
}

# The run in progress has a process group of its own, so that an interrupt ends all of it
# (apt, a build, Xvfb) before the mounts go.
debian_child=""
debian_root_interrupted() {
  if [ -n "$debian_child" ]; then
    kill -TERM "-$debian_child" 2>/dev/null || true
    # dpkg may hold on to finish a package; after ten seconds it is not asked again.
    for _ in 1 2 3 4 5 6 7 8 9 10; do
      kill -0 "-$debian_child" 2>/dev/null || break
      sleep 1
    done
    kill -KILL "-$debian_child" 2>/dev/null || true
    wait "$debian_child" 2>/dev/null || true
  fi
  exit 130
}

# Clears what an earlier run left, and cleans up at the end, on failure and on interrupt.
debian_root_traps() {
  debian_root_cleanup
  trap debian_root_cleanup EXIT
  trap debian_root_interrupted INT TERM HUP
}

# debian_emulate ARCH: the kernel made to run ARCH's programs through qemu-user-static,
# as Debian's package registers it at boot (its binfmt.d entry, whose F flag lets a chroot
# without qemu in it use it too); nothing is changed where that is done already.
debian_emulate() {
  debian_cpu=$(dpkg-architecture -a "$1" -q DEB_HOST_GNU_CPU 2>/dev/null)
  debian_binfmt=/proc/sys/fs/binfmt_misc
  mountpoint -q "$debian_binfmt" || mount -t binfmt_misc binfmt_misc "$debian_binfmt"
  if [ ! -e "$debian_binfmt/qemu-$debian_cpu" ]; then
    cat "/usr/lib/binfmt.d/qemu-$debian_cpu.conf" >"$debian_binfmt/register"
  fi
  if ! grep -qx enabled "$debian_binfmt/qemu-$debian_cpu" ||
    ! grep -q '^flags: .*F' "$debian_binfmt/qemu-$debian_cpu"; then
    echo "$debian_name: the kernel's qemu-$debian_cpu entry ($debian_binfmt) is off or" \
      "lacks the F flag, so a chroot of $1 cannot run" >&2
    exit 1
  fi
}

# debian_root_make NAME SUITE LOG [DEBOOTSTRAP OPTION...]: a minimal Debian SUITE made in
# debian_root from the mirror this machine's own packages come from (the project names
# none), with this machine's name servers and /proc, /sys and /dev mounted. NAME begins
# its messages; debootstrap's output goes to LOG, shown if it fails. A root of another
# architecture is unpacked here and finished inside itself, emulated.
debian_root_make() {
  debian_name=$1 debian_suite=$2 debian_log=$3
  shift 3
  debian_arch=${debian_arch:-$(dpkg --print-architecture)} debian_foreign=no
  if [ "$debian_arch" != "$(dpkg --print-architecture)" ]; then
    debian_foreign=yes
    debian_emulate "$debian_arch"
    set -- --arch="$debian_arch" --foreign "$@"
  fi
  debian_mirror=$(sh scripts/debian-mirror.sh)
  if [ -z "$debian_mirror" ]; then
    echo "$debian_name: no Debian mirror in this machine's apt sources" \
      "(/etc/apt/sources.list or /etc/apt/sources.list.d/*.sources); configure one first" >&2
    exit 1
  fi
  echo "$debian_name: making a minimal Debian $debian_suite ($debian_arch) from" \
    "$debian_mirror (log: ${debian_log#"$PWD"/})"
  mkdir -p "$debian_work" "$(dirname "$debian_log")"
  if [ "${debian_in_memory:-}" = yes ]; then
    mount -t tmpfs -o mode=755 tmpfs "$debian_work"
  fi
  if ! debootstrap --variant=minbase "$@" "$debian_suite" "$debian_root" "$debian_mirror" \
    >"$debian_log" 2>&1; then
    cat "$debian_log" >&2
    echo "$debian_name: debootstrap failed" >&2
    exit 1
  fi
  if [ "$debian_foreign" = yes ] &&
    ! chroot "$debian_root" /debootstrap/debootstrap --second-stage >>"$debian_log" 2>&1; then
    cat "$debian_log" >&2
    echo "$debian_name: debootstrap's second stage failed in the $debian_arch root" >&2
    exit 1
  fi
  cp /etc/resolv.conf "$debian_root/etc/resolv.conf"
  mount -t proc proc "$debian_root/proc"
  mount -t sysfs sys "$debian_root/sys"
  mount --rbind /dev "$debian_root/dev"
  mount --make-rslave "$debian_root/dev"
}

# debian_group COMMAND [ARG...]: runs the command in a process group of its own, which an
# interrupt ends whole, and returns its status.
debian_group() {
  setsid "$@" &
  debian_child=$!
  debian_status=0
  wait "$debian_child" || debian_status=$?
  debian_child=""
  return "$debian_status"
}

# debian_root_run SCRIPT: runs the shell script inside the root as on a fresh machine: as
# root, in an environment of its own.
debian_root_run() {
  debian_group chroot "$debian_root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 /bin/sh -c "$1"
}
