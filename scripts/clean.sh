#!/bin/sh
# `make clean`: removes the build folders, never reaching through a mount. A killed
# `make check-debian13` can leave the host's /dev, /proc or /sys mounted inside its folder;
# those are unmounted first (as root) or, failing that, the folder is left alone.
set -u
cd "$(dirname "$0")/.." || exit 1

# Mount points at or under $1, deepest first; mountinfo escapes spaces as \040.
mounts_under() {
  dir=$(cd "$1" && pwd -P) || return 0
  awk -v dir="$dir" '{
      gsub(/\\040/, " ", $5)
      if ($5 == dir || index($5, dir "/") == 1) print length($5) "\t" $5
    }' /proc/self/mountinfo 2>/dev/null | sort -rn | cut -f2-
}

status=0
for dir in "$@"; do
  [ -e "$dir" ] || continue
  mounts=$(mounts_under "$dir")
  if [ -n "$mounts" ]; then
    echo "clean: $dir holds mounts; unmounting them before anything is removed:" >&2
    echo "$mounts" | sed 's/^/  /' >&2
    echo "$mounts" | while IFS= read -r m; do umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null; done
    if [ -n "$(mounts_under "$dir")" ]; then
      echo "clean: could not unmount them (as root: umount -R <each>); $dir is left as it is" >&2
      status=1
      continue
    fi
  fi
  # A second guard: nothing on another file system is ever removed.
  rm -rf --one-file-system "$dir"
done
exit $status
