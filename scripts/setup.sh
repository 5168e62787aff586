#!/bin/sh
# Installs from Debian's packages whatever the build and the tests need and this machine
# lacks; with "bench" also what the benchmark's profile needs, with "memcheck" valgrind,
# with "format" clang-format, with "clang" the clang compiler, with "windows" MinGW-w64 and
# Wine, with "debian13" debootstrap. Does nothing (and asks for nothing) when all is
# present.
# apt's own output goes to build/setup.log, shown only when a step fails.
set -eu
cd "$(dirname "$0")/.."

packages="
  g++ make cmake pkg-config
  liballegro5-dev liballegro-ttf5-dev
  fonts-dejavu-core
  googletest libgtest-dev
  xvfb xauth libgl1-mesa-dri libx11-dev libxtst-dev libpng-dev fluxbox
"
case "${1:-}" in
  bench) packages="$packages linux-perf" ;;
  memcheck) packages="$packages valgrind" ;;
  format) packages="$packages clang-format" ;;
  clang) packages="$packages clang" ;;
  windows) packages="$packages g++-mingw-w64-x86-64-posix wine wine64 xauth" ;;
  debian13) packages="$packages debootstrap git" ;;
esac

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=""
elif command -v sudo >/dev/null 2>&1; then
  as_root="sudo"
else
  echo "setup: these Debian packages are missing:$missing" >&2
  echo "setup: as root, run: apt-get update && apt-get install --no-install-recommends$missing" >&2
  exit 1
fi

mkdir -p build
log=build/setup.log
: >"$log"
# Runs one step with its output in the log; on failure shows the log and stops.
step() {
  echo "setup: $1"
  shift
  if ! "$@" >>"$log" 2>&1; then
    cat "$log" >&2
    echo "setup: that step failed; its output is above and in $log" >&2
    exit 1
  fi
}

# env carries the frontend through sudo, which would drop it from the environment.
apt="$as_root env DEBIAN_FRONTEND=noninteractive apt-get"
# A fresh machine may have empty package lists.
step "updating Debian's package lists" $apt update -q -o DPkg::Lock::Timeout=600
# shellcheck disable=SC2086
step "installing$missing" $apt install -y -q --no-install-recommends -o DPkg::Lock::Timeout=600 $missing
echo "setup: done"
