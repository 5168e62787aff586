#!/bin/sh
# The desktop entry as `cmake --install` writes it: for each prefix given when installing,
# into a DESTDIR of its own, it must start the installed program (Exec) in the folder that
# holds the installed verdana.ttf (Path), which the program opens from its working
# directory. Takes the build directory; needs no root.
set -eu
build=$1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/desktop-entry.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
trap 'exit 1' INT TERM HUP

failed=0
fail() {
  echo "desktop_entry_test: $*" >&2
  failed=1
}

# The value of the one line `key=` of the entry; false unless there is exactly one.
value_of() {
  [ "$(grep -c "^$1=" "$2")" = 1 ] || return 1
  sed -n "s/^$1=//p" "$2"
}

for prefix in /usr /opt/buttons; do
  dest=$tmp/dest$(echo "$prefix" | tr / _)
  if ! DESTDIR=$dest cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
    cat "$tmp/install.log" >&2
    fail "cmake --install --prefix $prefix failed"
    continue
  fi
  entry=$dest$prefix/share/applications/buttons.desktop
  if [ ! -f "$entry" ]; then
    fail "no desktop entry at $prefix/share/applications/buttons.desktop"
    continue
  fi

  folder=$(value_of Path "$entry") || fail "not one line Path= in the entry for $prefix"
  case $folder in
    "$prefix"/*) ;;
    *) fail "Path=$folder is not under the prefix $prefix" ;;
  esac
  [ -f "$dest$folder/verdana.ttf" ] || fail "Path=$folder holds no installed verdana.ttf"

  # The program alone, with no arguments or field codes after it.
  program=$(value_of Exec "$entry") || fail "not one line Exec= in the entry for $prefix"
  case $program in
    "$prefix"/*/buttons) ;;
    *) fail "Exec=$program is not the program under the prefix $prefix" ;;
  esac
  if [ ! -f "$dest$program" ] || [ ! -x "$dest$program" ]; then
    fail "Exec=$program is not an installed program"
  fi
done

if [ "$failed" = 0 ]; then
  echo "desktop_entry_test: Path and Exec name the installed font's folder and program"
fi
exit "$failed"
