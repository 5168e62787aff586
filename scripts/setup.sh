#!/bin/sh
# Installs from Debian's packages whatever the build and the tests need and this machine
# lacks; with "test" also the tiling window managers and the keymap tool the window tests
# run the program under; with "bench" also what the benchmark's profile needs, with
# "memcheck" valgrind, with "format" clang-format, with "lint" shellcheck, clang-format and
# clang-tidy, with "clang" the clang compiler, with "windows" MinGW-w64 and Wine, with
# "debian13" debootstrap, with "web" Emscripten, Chromium, Firefox ESR, WebKitGTK's
# WebDriver (with its MiniBrowser), fontTools and node with the node packages of
# package-lock.json, with "kits-mingw" and "kits-wasm"
# what kits/CMakeLists.txt builds each kit with, with "package" dpkg's tools and file (which
# CPack's DEB generator runs) for the release files, and Debian's arm64 cross compiler with
# Allegro's arm64 packages (arm64 added to dpkg's architectures for them), with
# "check-package" also what checks them (lintian, desktop-file-utils, unzip, debootstrap,
# qemu-user-static). Does nothing (and asks for nothing) when all is present. Off Debian it
# installs nothing: it names what the profile needs and lacks.
# apt runs non-interactively; its own output goes to build/setup.log, shown only when a step
# fails, and the install shows its progress as it comes.
set -eu
cd "$(dirname "$0")/.."

packages="
  g++ make cmake pkg-config
  liballegro5-dev liballegro-ttf5-dev libfreetype-dev
  fonts-dejavu-core
  googletest libgtest-dev python3-fonttools curl
  xvfb xauth libgl1-mesa-dri libx11-dev libxtst-dev libpng-dev fluxbox
"
# The arm64 package's cross build: Debian's cross compiler, and the arm64 builds of the
# libraries the program links, installed beside the machine's own (multiarch).
arm64="crossbuild-essential-arm64 liballegro5-dev:arm64 liballegro-ttf5-dev:arm64
  libfreetype-dev:arm64"
case "${1:-}" in
  test) packages="$packages i3-wm herbstluftwm x11-xkb-utils fonts-urw-base35" ;;
  bench) packages="$packages linux-perf" ;;
  memcheck) packages="$packages valgrind" ;;
  format) packages="$packages clang-format" ;;
  lint) packages="$packages shellcheck clang-format clang-tidy" ;;
  clang) packages="$packages clang" ;;
  fuzz) packages="$packages clang fonts-urw-base35" ;;
  windows) packages="$packages g++-mingw-w64-x86-64-posix wine wine64 xauth" ;;
  kits-mingw) packages="$packages g++-mingw-w64-x86-64-posix patch" ;;
  kits-wasm) packages="$packages emscripten patch" ;;
  debian13) packages="$packages debootstrap git" ;;
  package) packages="$packages dpkg-dev file $arm64" ;;
  check-package)
    packages="$packages dpkg-dev file $arm64 lintian desktop-file-utils unzip debootstrap"
    packages="$packages qemu-user-static"
    ;;
  web)
    packages="$packages emscripten chromium firefox-esr webkit2gtk-driver python3-fonttools"
    packages="$packages busybox"
    # Any node 18 or later serves; Debian's comes only where none is installed, as its npm
    # conflicts with the npm that other builds of node bring.
    command -v node >/dev/null 2>&1 || packages="$packages nodejs"
    command -v npm >/dev/null 2>&1 || packages="$packages npm"
    ;;
esac

# The node packages the browser check and benchmark drive the browsers with, exactly as
# locked: npm ci unless each is there in the version package.json names.
node_packages() {
  [ "${1:-}" = web ] || return 0
  node -e '
    const wanted = require("./package.json").devDependencies;
    for (const [name, version] of Object.entries(wanted)) {
      if (require(`./node_modules/${name}/package.json`).version !== version) process.exit(1);
    }' 2>/dev/null && return 0
  mkdir -p build
  echo "setup: installing the node packages of package-lock.json (npm ci)"
  if ! npm ci --ignore-scripts --no-audit --no-fund >build/npm.log 2>&1; then
    cat build/npm.log >&2
    echo "setup: npm ci failed; its output is above and in build/npm.log" >&2
    exit 1
  fi
}

# Without Debian's tools, what the build needs is looked for directly: commands on PATH and
# pkg-config modules. Nothing is installed; what is missing is named.
if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  needs="cmd:c++ cmd:cmake cmd:make cmd:pkg-config
    pc:allegro-5 pc:allegro_primitives-5 pc:allegro_font-5 pc:allegro_ttf-5 pc:allegro_memfile-5"
  # The tools that drive the program from outside, and the tests.
  tools="pc:x11 pc:xtst pc:libpng cmd:Xvfb cmd:setpriv"
  case "${1:-}" in
    test) needs="$needs pc:gtest $tools" ;;
    run) [ -n "${DISPLAY:-}" ] || needs="$needs $tools" ;;
    bench) needs="$needs $tools cmd:perf" ;;
    memcheck) needs="$needs $tools cmd:valgrind" ;;
    format) needs="$needs cmd:clang-format" ;;
    lint) needs="$needs cmd:shellcheck cmd:clang-format cmd:clang-tidy" ;;
    clang) needs="$needs cmd:clang++" ;;
    fuzz) needs="$needs cmd:clang++" ;;
    windows) needs="$needs pc:gtest $tools cmd:x86_64-w64-mingw32-g++-posix cmd:wine cmd:xvfb-run" ;;
    kits-mingw) needs="$needs cmd:x86_64-w64-mingw32-g++-posix cmd:patch cmd:curl" ;;
    kits-wasm) needs="$needs cmd:emcc cmd:patch cmd:curl" ;;
    debian13) needs="$needs cmd:debootstrap cmd:git" ;;
    package) needs="$needs cmd:dpkg-shlibdeps cmd:dpkg-parsechangelog cmd:file
      cmd:aarch64-linux-gnu-g++" ;;
    check-package) needs="$needs cmd:dpkg-shlibdeps cmd:dpkg-parsechangelog cmd:file
      cmd:aarch64-linux-gnu-g++ cmd:dpkg-deb cmd:lintian cmd:desktop-file-validate cmd:unzip
      cmd:debootstrap cmd:qemu-aarch64-static" ;;
    web) needs="$needs cmd:emcc cmd:chromium cmd:firefox-esr cmd:WebKitWebDriver cmd:Xvfb cmd:node
      cmd:npm" ;;
  esac
  absent=""
  for need in $needs; do
    case $need in
      cmd:*) command -v "${need#cmd:}" >/dev/null 2>&1 || absent="$absent ${need#cmd:}" ;;
      pc:*) command -v pkg-config >/dev/null 2>&1 && pkg-config --exists "${need#pc:}" ||
        absent="$absent ${need#pc:}.pc" ;;
    esac
  done
  if [ -z "$absent" ]; then
    node_packages "${1:-}"
    exit 0
  fi
  echo "setup: this is not a Debian system (no dpkg-query or apt-get), and it lacks:$absent" >&2
  echo "setup: install them with its own package manager (a name ending in .pc is a" \
    "pkg-config module: the library's development package); on Debian they come in:$packages" |
    tr -s ' \n' ' ' >&2
  echo >&2
  exit 1
fi

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
if [ -z "$missing" ]; then
  node_packages "${1:-}"
  exit 0
fi

# Root, or sudo where it can ask for a password (a terminal) or need not; otherwise the
# packages are named with the command that installs them.
if [ "$(id -u)" -eq 0 ]; then
  as_root=""
elif command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || [ -t 0 ]; }; then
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
    echo "setup: as root, run: apt-get update && apt-get install --no-install-recommends$missing" >&2
    exit 1
  fi
}

# env carries the frontend through sudo, which would drop it from the environment.
apt="$as_root env DEBIAN_FRONTEND=noninteractive apt-get"
# Installs the missing packages, with apt's output in the log and its progress on screen
# (scripts/apt-progress.sh, from apt's status lines mixed into its output).
install_missing() {
  echo "setup: installing$missing"
  echo "setup: this takes a minute or two (apt's output: $log)"
  # The status of apt, not of the filter after it, comes out through descriptor 3.
  # shellcheck disable=SC2086
  { status=$( { { code=0; $apt install -y -q --no-install-recommends -o DPkg::Lock::Timeout=600 \
      -o APT::Status-Fd=1 $missing 2>&1 || code=$?; echo "$code" >&3; } |
      sh scripts/apt-progress.sh "$log" >&4; } 3>&1); } 4>&1
  if [ "$status" -ne 0 ]; then
    cat "$log" >&2
    echo "setup: installing failed; apt's output is above and in $log" >&2
    echo "setup: as root, run: apt-get update && apt-get install --no-install-recommends$missing" >&2
    exit 1
  fi
}

# Packages named PACKAGE:arm64 come only once dpkg takes arm64 as a foreign architecture,
# before the lists are updated.
case $missing in
  *:arm64*)
    if ! dpkg --print-foreign-architectures | grep -qx arm64; then
      step "adding arm64 to dpkg's architectures (multiarch)" $as_root dpkg --add-architecture arm64
    fi
    ;;
esac
# A fresh machine may have empty package lists.
# shellcheck disable=SC2086
step "updating Debian's package lists" $apt update -q -o DPkg::Lock::Timeout=600
install_missing
node_packages "${1:-}"
echo "setup: done"
