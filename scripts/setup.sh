#!/bin/sh
# Installs from Debian's packages whatever the build and the tests need and this machine
# lacks, with "bench" what the benchmark's profile needs too and with "memcheck" valgrind;
# does nothing (and asks
# for nothing) when all is present.
set -eu

packages="
  g++ make cmake pkg-config
  liballegro5-dev liballegro-ttf5-dev
  fonts-dejavu-core
  googletest libgtest-dev
  xvfb xauth libgl1-mesa-dri libx11-dev libxtst-dev libpng-dev
"
case "${1:-}" in
  bench) packages="$packages linux-perf" ;;
  memcheck) packages="$packages valgrind" ;;
esac

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

[ -z "$missing" ] && exit 0

echo "Installing from Debian's packages:$missing"
if [ "$(id -u)" -eq 0 ]; then
  sudo=""
elif command -v sudo >/dev/null 2>&1; then
  sudo="sudo"
else
  echo "These packages are missing and installing them needs root (or sudo):$missing" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
# A fresh machine may have empty package lists.
$sudo apt-get update -q
# shellcheck disable=SC2086
$sudo apt-get install -y -q --no-install-recommends $missing
