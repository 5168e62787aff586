#!/bin/sh
# `make kits`: builds Allegro for the two cross builds into build-kits/, from the source
# archives pinned in kits/sources.txt (scripts/kit-sources.sh gets them), with the recipes
# in kits/:
#   build-kits/mingw   DLLs for 64-bit Windows (MinGW-w64), used by `make check-windows`
#   build-kits/wasm    static libraries for the page (Emscripten), used by `make web`
#   sh scripts/kits.sh [mingw] [wasm]   builds those kits (both without an argument)
# A library is built again only when its stamp changes: its archive's hash, its recipe
# (this script and its files in kits/) and the compiler's version.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
recipes=$root/kits
out=$root/build-kits
jobs=${JOBS:-2}
# Debian's emcc runs its JavaScript optimiser with whatever node is first, which finds
# Debian's acorn only here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# SDL's configure alone runs emcc over a thousand times. Each start runs the python3 first
# on PATH, which a version manager's shim slows tenfold; Debian's emcc is made for Debian's
# python3.
if [ -z "${EMSDK_PYTHON:-}" ] && [ -x /usr/bin/python3 ]; then export EMSDK_PYTHON=/usr/bin/python3; fi

say() { echo "kits: $*" >&2; }
fail() {
  say "$*"
  exit 1
}
interrupted() {
  say "interrupted; what was half-built is never taken for a kit"
  exit 130
}

# What a kit's compilers are, Debian's package versions included where there are any: a
# new compiler makes every library of the kit again.
compiler() { # kit
  case $1 in
    mingw)
      x86_64-w64-mingw32-gcc-posix --version | head -n 1
      x86_64-w64-mingw32-g++-posix --version | head -n 1
      dpkg-query -W gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix \
        mingw-w64-x86-64-dev binutils-mingw-w64-x86-64 2>/dev/null || true
      ;;
    wasm)
      emcc -v 2>&1 | grep -v '^ '
      dpkg-query -W emscripten 2>/dev/null || true
      ;;
  esac
  cmake --version | head -n 1
}

# The recipe files of one library in one kit, the CMake cache file it is configured with
# first.
recipe() { # kit library
  case $1-$2 in
    mingw-freetype) echo freetype.cmake toolchain-mingw64.cmake ;;
    mingw-allegro) echo allegro-mingw.cmake allegro.cmake toolchain-mingw64.cmake ;;
    wasm-freetype) echo freetype.cmake ;;
    wasm-sdl) echo sdl.cmake ;;
    wasm-allegro) echo allegro-wasm.cmake allegro.cmake allegro-no-draw-geterror.patch ;;
  esac
}

# The libraries of a kit, each after those it is built on.
libraries() {
  case $1 in
    mingw) echo freetype allegro ;;
    wasm) echo freetype sdl allegro ;;
  esac
}

# A library's stamp: a hash of all its build depends on, those it is built on included.
stamp() { # kit library
  {
    awk -v lib="$2" '$1 == lib' "$recipes/sources.txt"
    cat "$root/scripts/kits.sh"
    for file in $(recipe "$1" "$2"); do cat "$recipes/$file"; done
    echo "$compilers"
    if [ "$2" = allegro ]; then
      for lib in $(libraries "$1"); do
        [ "$lib" = allegro ] || stamp "$1" "$lib"
      done
    fi
  } | sha256sum | cut -d ' ' -f 1
}

# Runs a step of a library's build with its output in the library's log; on failure shows
# the end of the log and stops.
step() { # what command...
  what=$1
  shift
  say "$what"
  started=$(date +%s)
  "$@" >>"$log" 2>&1 || {
    status=$?
    [ "$status" -le 128 ] || interrupted
    tail -n 30 "$log" >&2
    fail "$what failed; the whole output is in ${log#"$root"/}"
  }
  echo "kits: $what: $(($(date +%s) - started)) s" >>"$log"
}

# CMake for the kit's target: the MinGW-w64 toolchain file, or Emscripten's through emcmake.
# No pkg-config file of the build machine may be found.
kit_cmake() { # kit args...
  kit=$1
  shift
  mkdir -p "$out/no-pkgconfig"
  case $kit in
    mingw) PKG_CONFIG_LIBDIR=$out/no-pkgconfig \
      cmake -DCMAKE_TOOLCHAIN_FILE="$recipes/toolchain-mingw64.cmake" "$@" ;;
    # Emscripten's toolchain file asks emcc for its version in each of the configure's
    # hundreds of test projects, unless it is handed down to them.
    wasm) PKG_CONFIG_LIBDIR=$out/no-pkgconfig emcmake cmake "$@" \
      -DCMAKE_TRY_COMPILE_PLATFORM_VARIABLES="CMAKE_C_COMPILER_VERSION;CMAKE_CXX_COMPILER_VERSION;EMSCRIPTEN_VERSION" ;;
  esac
}

# Builds one library into build-kits/trees/KIT-LIBRARY/install, unless its stamp holds.
build_library() { # kit library
  kit=$1 lib=$2
  dir=$out/trees/$kit-$lib
  lib_stamp=$(stamp "$kit" "$lib")
  if [ "$(cat "$dir/stamp" 2>/dev/null)" = "$lib_stamp" ]; then
    say "$kit: $lib is built already"
    return
  fi
  if [ -f "$dir/stamp" ]; then
    say "$kit: $lib: its archive, recipe or compiler changed; it is built again"
  elif [ -d "$dir" ]; then
    say "$kit: $lib: an earlier build did not finish; it is built again from the start"
  fi
  src_archive=$(sh "$root/scripts/kit-sources.sh" "$lib")
  rm -rf "$dir"
  mkdir -p "$dir/src" "$out/logs"
  log=$out/logs/$kit-$lib.log
  : >"$log"
  step "$kit: unpacking ${src_archive##*/}" tar -xzf "$src_archive" -C "$dir/src" \
    --strip-components=1
  # The build machine's folders stay out of the libraries (__FILE__ in Allegro's messages).
  maps="-ffile-prefix-map=$dir/src=$lib -ffile-prefix-map=$dir/build=$lib-build"
  set -- -S "$dir/src" -B "$dir/build" -C "$recipes/$(recipe "$kit" "$lib" | cut -d ' ' -f 1)"
  set -- "$@" -DCMAKE_INSTALL_PREFIX="$dir/install" -DCMAKE_C_FLAGS="$maps" \
    -DCMAKE_CXX_FLAGS="$maps"
  if [ "$lib" = allegro ]; then
    ft=$out/trees/$kit-freetype/install
    set -- "$@" -DFREETYPE_LIBRARY="$ft/lib/libfreetype.a" \
      -DFREETYPE_INCLUDE_DIR_ft2build="$ft/include/freetype2" \
      -DFREETYPE_INCLUDE_DIR_freetype2="$ft/include/freetype2"
    if [ "$kit" = wasm ]; then
      sdl=$out/trees/wasm-sdl/install
      set -- "$@" -DSDL2_INCLUDE_DIR="$sdl/include/SDL2" -DSDL2_LIBRARY="$sdl/lib/libSDL2.a"
    fi
  fi
  step "$kit: configuring $lib" kit_cmake "$kit" "$@"
  step "$kit: building $lib (log: ${log#"$root"/})" cmake --build "$dir/build" -j "$jobs"
  step "$kit: installing $lib" cmake --install "$dir/build"
  if [ "$kit-$lib" = wasm-allegro ]; then
    # The page's Allegro: the same build again with the one patch, which recompiles one file.
    step "$kit: patching allegro: no glGetError before each draw" \
      patch -d "$dir/src" -p1 -i "$recipes/allegro-no-draw-geterror.patch"
    step "$kit: building allegro again with that patch" \
      cmake --build "$dir/build" -j "$jobs" --target allegro
    mkdir -p "$dir/no-draw-geterror"
    cp "$dir/build/lib/liballegro-static.a" "$dir/no-draw-geterror/"
  fi
  echo "$lib_stamp" >"$dir/stamp"
}

# pkg-config files that find their kit wherever it is copied.
relocate_pc() { # install-dir pkgconfig-dir
  for pc in "$1"/lib/pkgconfig/*.pc; do
    sed "s|$1|\${pcfiledir}/../..|g" "$pc" >"$2/${pc##*/}"
  done
}

# The MinGW-w64 kit: the toolchain file, stripped DLLs, import libraries, headers,
# pkg-config files, FreeType as a static library for a program's own use, the licences.
assemble_mingw() { # folder
  ft=$out/trees/mingw-freetype/install al=$out/trees/mingw-allegro/install
  mkdir -p "$1/bin" "$1/lib/pkgconfig" "$1/include" "$1/licenses/allegro" \
    "$1/licenses/freetype"
  cp "$recipes/toolchain-mingw64.cmake" "$1/"
  for dll in "$al"/bin/*.dll; do
    # SOURCE_DATE_EPOCH: strip would otherwise write the time into the PE header.
    SOURCE_DATE_EPOCH=0 x86_64-w64-mingw32-strip -o "$1/bin/${dll##*/}" "$dll"
  done
  cp "$al"/lib/*.dll.a "$ft/lib/libfreetype.a" "$1/lib/"
  cp -R "$al/include/allegro5" "$ft/include/freetype2" "$1/include/"
  relocate_pc "$al" "$1/lib/pkgconfig"
  relocate_pc "$ft" "$1/lib/pkgconfig"
  cp "$out/trees/mingw-allegro/src/LICENSE.txt" "$1/licenses/allegro/"
  cp "$out/trees/mingw-freetype/src/LICENSE.TXT" "$out/trees/mingw-freetype/src/docs/FTL.TXT" \
    "$1/licenses/freetype/"
}

# The WebAssembly kit: prefix/ with the static libraries, headers and pkg-config files;
# extras/ with the page's Allegro; the licences.
assemble_wasm() { # folder
  w=$out/trees
  mkdir -p "$1/prefix/lib/pkgconfig" "$1/prefix/include" "$1/licenses" \
    "$1/extras/allegro-no-draw-geterror/lib"
  for lib in freetype sdl allegro; do
    cp "$w/wasm-$lib"/install/lib/*.a "$1/prefix/lib/"
    cp -R "$w/wasm-$lib"/install/include/. "$1/prefix/include/"
    relocate_pc "$w/wasm-$lib/install" "$1/prefix/lib/pkgconfig"
  done
  cp "$w/wasm-allegro/no-draw-geterror/liballegro-static.a" \
    "$1/extras/allegro-no-draw-geterror/lib/"
  cp "$recipes/allegro-no-draw-geterror.patch" "$1/extras/allegro-no-draw-geterror/"
  # Allegro names its static libraries allegro-static-5 and so on, with what they need in
  # Libs.private and Requires.private, which only `pkg-config --static` reads. Under the
  # usual names, with those made public, a plain pkg-config links everything.
  for pc in "$1"/prefix/lib/pkgconfig/allegro*-static-5.pc; do
    awk '
      /^Libs:/ { libs = $0; next }
      /^Libs.private:/ { sub(/^Libs.private:/, ""); private_libs = $0; next }
      /^Requires:/ { sub(/^Requires:/, ""); requires = $0; next }
      /^Requires.private:/ { sub(/^Requires.private:/, ""); private_requires = $0; next }
      { print }
      END {
        print libs private_libs
        all = requires (requires != "" && private_requires != "" ? "," : "") private_requires
        gsub(/\$\{suffix\}/, "", all)
        if (all != "") print "Requires:" all
      }' "$pc" >"${pc%-static-5.pc}-5.pc"
  done
  cp "$w/wasm-allegro/src/LICENSE.txt" "$1/licenses/Allegro-LICENSE.txt"
  cp "$w/wasm-sdl/src/LICENSE.txt" "$1/licenses/SDL-LICENSE.txt"
  for file in LICENSE.TXT docs/FTL.TXT docs/GPLv2.TXT; do
    cp "$w/wasm-freetype/src/$file" "$1/licenses/FreeType-${file##*/}"
  done
}

# Builds a kit's libraries and puts the kit together in a folder of its own, which takes
# the kit's place only once it is whole: a kit folder is always a finished kit.
build_kit() { # kit
  kit=$1
  # One build of a kit at a time. The lock stays with the build's processes, so a build
  # that was killed but left a compiler running is waited for too.
  if command -v flock >/dev/null 2>&1; then
    exec 9>"$out/.$kit.lock"
    flock -n 9 || {
      say "waiting for another build of the $kit kit to end"
      flock 9
    }
  fi
  compilers=$(compiler "$kit")
  kit_stamp=$(for lib in $(libraries "$kit"); do stamp "$kit" "$lib"; done | sha256sum |
    cut -d ' ' -f 1)
  if [ "$(cat "$out/$kit/.stamp" 2>/dev/null)" = "$kit_stamp" ]; then
    say "the $kit kit in build-kits/$kit is up to date"
    return
  fi
  for lib in $(libraries "$kit"); do build_library "$kit" "$lib"; done
  new=$out/.$kit.new
  rm -rf "$new"
  "assemble_$kit" "$new"
  echo "$kit_stamp" >"$new/.stamp"
  rm -rf "${out:?}/$kit"
  mv "$new" "$out/$kit"
  say "the $kit kit is in build-kits/$kit"
}

[ $# -gt 0 ] || set -- mingw wasm
for arg in "$@"; do
  case $arg in
    mingw | wasm) ;;
    *)
      echo "usage: sh scripts/kits.sh [mingw] [wasm]" >&2
      exit 2
      ;;
  esac
done

mkdir -p "$out"
trap interrupted INT TERM HUP

for kit in "$@"; do
  sh scripts/setup.sh "kits-$kit"
  build_kit "$kit"
done
