#!/bin/sh
# `make package`: the release files, written into build/packages/:
#   buttons_VERSION_amd64.deb            the Debian package (CPack's DEB generator,
#                                        packaging/deb), for the machine's architecture
#   buttons_VERSION_arm64.deb            the same for 64-bit ARM, cross-built (the arm64
#                                        preset)
#   buttons-VERSION-windows-x86_64.zip   buttons.exe with every DLL it loads, its font,
#                                        a README and the licences
#   buttons-VERSION-web.zip              the page's files, a README and the licences
# Each zip holds one folder named as the zip is, its licences under licenses/, a folder for
# each project a kit brings.
# Each is the same bytes from the same tree: every date is the release's (the top entry of
# packaging/changelog), entries are sorted, owners and modes fixed. What it wrote, and
# from which kits, is listed in build/package/release.env for the checks.
#   sh scripts/package.sh [deb] [arm64] [windows] [web]     (all four by default)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

out=$root/build/packages
work=$root/build/package
jobs=${JOBS:-2}
targets=${*:-deb arm64 windows web}
for target in $targets; do
  case $target in
    deb | arm64 | windows | web) ;;
    *)
      echo "usage: sh scripts/package.sh [deb] [arm64] [windows] [web]" >&2
      exit 2
      ;;
  esac
done
sh scripts/setup.sh package
mkdir -p "$out" "$work"

# The MinGW and WebAssembly Allegro kits the Windows program and the page are built against
# (MINGW_ALLEGRO and WASM_ALLEGRO, else those `make kits` builds in build-kits/), handed on
# to the scripts that build them, which check them.
MINGW_ALLEGRO=${MINGW_ALLEGRO:-$root/build-kits/mingw}
WASM_ALLEGRO=${WASM_ALLEGRO:-$root/build-kits/wasm}
export MINGW_ALLEGRO WASM_ALLEGRO

# The Debian packages' programs are built with Debian's own flags for their architecture,
# all hardening included, and installed in the package's layout (packaging/deb): the
# machine's own from the release preset, arm64's cross-built by the arm64 preset.
flags() {
  DEB_HOST_ARCH=$1 DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$2"
}
# configure_deb PRESET ARCH FOLDER: FOLDER configured from PRESET for the package, with
# the flags Debian builds for ARCH with.
configure_deb() {
  cmake --preset "$1" -B "$3" -DBUILD_TESTING=OFF -DBUTTONS_TOOLS=OFF -DBUTTONS_DEB=ON \
    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_C_FLAGS="$(flags "$2" CFLAGS) $(flags "$2" CPPFLAGS)" \
    -DCMAKE_CXX_FLAGS="$(flags "$2" CXXFLAGS) $(flags "$2" CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(flags "$2" LDFLAGS)" >"$3-configure.log" 2>&1 || {
    cat "$3-configure.log" >&2
    echo "package: configuring $3 failed" >&2
    exit 1
  }
}
native=$(dpkg --print-architecture)
linux=$work/linux
configure_deb release "$native" "$linux"
# The version is the project's (CMake's project()), which the configure has held to the
# changelog's top entry; that entry's date is the date every file is stamped with.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$linux/CMakeCache.txt")
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l packaging/changelog -S Timestamp)
export SOURCE_DATE_EPOCH
release=$work/release.env
printf 'version=%s\nMINGW_ALLEGRO=%s\nWASM_ALLEGRO=%s\n' "$version" \
  "$(realpath -m "$MINGW_ALLEGRO")" "$(realpath -m "$WASM_ALLEGRO")" >"$release"

# Every file and folder under $1 stamped with the release's date, modes fixed.
normalise() {
  find "$1" -type d -exec chmod 755 {} +
  find "$1" -type f -perm /111 -exec chmod 755 {} +
  find "$1" -type f ! -perm /111 -exec chmod 644 {} +
  find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

# A text file with Windows line ends, which every Windows editor shows as lines.
crlf() {
  sed 's/$/\r/' "$1" >"$2"
}

# Says where the artefact $2 of kind $1 went, and lists it for the checks.
wrote() {
  echo "$1=build/packages/${2##*/}" >>"$release"
  echo "package: wrote build/packages/${2##*/} ($(($(wc -c <"$2") / 1024)) KB)"
}

# pack_deb FOLDER ARCH KIND: the Debian package that cpack makes in the build FOLDER.
pack_deb() {
  cmake --build "$1" -j "$jobs"
  # cpack writes its folders and archive members with the umask it runs under: Debian's.
  rm -rf "$work/deb-$2"
  (umask 022 && cpack --config "$1/CPackConfig.cmake" -B "$work/deb-$2") \
    >"$work/deb-$2.log" 2>&1 || {
    cat "$work/deb-$2.log" >&2
    echo "package: cpack failed to make the Debian package for $2" >&2
    exit 1
  }
  deb=$out/buttons_${version}_$2.deb
  rm -f "$out"/buttons_*_"$2".deb
  mv "$work/deb-$2/${deb##*/}" "$deb"
  wrote "$3" "$deb"
}

deb() {
  pack_deb "$linux" "$native" deb
}

# Cross-built with Debian's arm64 compiler against the arm64 Allegro that multiarch puts
# beside the machine's own (scripts/setup.sh installs both).
arm64() {
  configure_deb arm64 arm64 "$work/arm64"
  pack_deb "$work/arm64" arm64 deb_arm64
}

# The names of the DLLs that $1 imports.
imports() {
  x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p'
}

windows() {
  JOBS=$jobs sh scripts/check-windows.sh build
  built=$root/build-windows
  stage=$work/windows/buttons-$version-windows-x86_64
  rm -rf "$work/windows"
  mkdir -p "$stage/licenses"
  # buttons.exe and, taken from beside it, every DLL it loads directly or through another;
  # the rest are Windows' own. Stripping stamps each with the release's date.
  x86_64-w64-mingw32-strip -o "$stage/buttons.exe" "$built/buttons.exe"
  pending=$(imports "$stage/buttons.exe")
  while [ -n "$pending" ]; do
    next=""
    for dll in $pending; do
      [ -f "$built/$dll" ] && [ ! -f "$stage/$dll" ] || continue
      x86_64-w64-mingw32-strip -o "$stage/$dll" "$built/$dll"
      next="$next $(imports "$stage/$dll")"
    done
    pending=$next
  done
  cp "$built/verdana.ttf" "$stage/"
  dlls=$(cd "$stage" && find . -name '*.dll' | LC_ALL=C sort | sed 's|^\./|    |')

  # The licences: the program's, the font's, the kit's (Allegro, and FreeType inside
  # allegro_ttf and buttons.exe), and Debian's notice for each package a runtime DLL is from.
  crlf LICENSE "$stage/LICENSE.txt"
  crlf packaging/licenses/DejaVu.txt "$stage/licenses/DejaVu.txt"
  (cd "$MINGW_ALLEGRO/licenses" && find . -type f) | while read -r file; do
    mkdir -p "$(dirname "$stage/licenses/$file")"
    crlf "$MINGW_ALLEGRO/licenses/$file" "$stage/licenses/$file"
  done
  cc=x86_64-w64-mingw32-g++-posix
  for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    [ -f "$stage/$dll" ] || continue
    package=$(dpkg -S "$(realpath "$($cc -print-file-name=$dll)")" | sed 's/:.*//')
    crlf "/usr/share/doc/$package/copyright" "$stage/licenses/$package.txt"
  done

  sed -e "s/@VERSION@/$version/" packaging/windows/README.txt |
    awk -v dlls="$dlls" '$0 == "@DLLS@" { print dlls; next } { print }' >"$work/README.txt"
  crlf "$work/README.txt" "$stage/README.txt"
  normalise "$stage"
  zip=$out/${stage##*/}.zip
  rm -f "$out"/buttons-*-windows-x86_64.zip
  python3 packaging/zip.py "$stage" "$zip" "$SOURCE_DATE_EPOCH"
  wrote windows "$zip"
}

web() {
  sh scripts/setup.sh web
  JOBS=$jobs sh scripts/web.sh build build-web
  stage=$work/web/buttons-$version-web
  rm -rf "$work/web"
  # The page's files are what its build installs; it is also index.html, which a server
  # gives for the folder's own address.
  cmake --install build-web --prefix "$stage" >/dev/null
  cp "$stage/buttons.html" "$stage/index.html"
  # Emscripten's file packager gives the page's data a random UUID at every link, to know
  # it again in a browser cache the page does not use; the release's is made from the
  # script it is in.
  find "$stage" -name '*.js' | while read -r js; do
    blank='"package_uuid":"[0-9a-f-]*"'
    uuid=$(sed "s/$blank/\"package_uuid\":\"\"/g" "$js" | sha256sum |
      sed 's/^\(.\{8\}\)\(.\{4\}\)\(.\{4\}\)\(.\{4\}\)\(.\{12\}\).*/\1-\2-\3-\4-\5/')
    sed -i "s/$blank/\"package_uuid\":\"$uuid\"/g" "$js"
  done
  files=$(cd "$stage" && find . -type f | LC_ALL=C sort | sed 's|^\./|    |')
  mkdir -p "$stage/licenses"
  cp LICENSE "$stage/LICENSE.txt"
  cp packaging/licenses/DejaVu.txt "$stage/licenses/"
  cp -R "$WASM_ALLEGRO/licenses/." "$stage/licenses/"
  # The C and C++ libraries and the runtime that Emscripten compiles into the page.
  cp /usr/share/doc/emscripten/copyright "$stage/licenses/Emscripten.txt"
  sed -e "s/@VERSION@/$version/" packaging/web/README.txt |
    awk -v files="$files" '$0 == "@FILES@" { print files; next } { print }' >"$stage/README.txt"
  normalise "$stage"
  zip=$out/${stage##*/}.zip
  rm -f "$out"/buttons-*-web.zip
  python3 packaging/zip.py "$stage" "$zip" "$SOURCE_DATE_EPOCH"
  wrote web "$zip"
}

for target in $targets; do
  $target
done
