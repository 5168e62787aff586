#!/bin/sh
# `make test-user`: `make test` as an unprivileged user with a supplementary group, on a
# copy of the tree that the user builds, with a home and a temporary folder of its own. A
# test that holds only for root (a file root alone may read, a /proc line that reads one
# way for root's groups) fails here. Run as root, which makes the user and its group or
# reuses them.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
user=buttons-test
group=buttons-test-extra

if [ "$(id -u)" -ne 0 ]; then
  echo "test-user: run it as root, which makes the user $user the tests run as" >&2
  exit 1
fi

# Another checkout may be making them at the same moment: made by either, they serve.
getent group "$group" >/dev/null || groupadd --system "$group" || getent group "$group" >/dev/null
if ! id "$user" >/dev/null 2>&1; then
  useradd --system --user-group --groups "$group" --home-dir /nonexistent --no-create-home \
    --shell /usr/sbin/nologin "$user" || id "$user" >/dev/null
fi
id -nG "$user" | tr ' ' '\n' | grep -qx "$group" || usermod -a -G "$group" "$user"

work=$(mktemp -d "${TMPDIR:-/tmp}/buttons-test-user.XXXXXX")
cleanup() { rm -rf "$work"; }
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
chown "$user:" "$work"

# The user's environment: a PATH and nothing of root's, its own HOME and TMPDIR.
as_user() {
  setpriv --reuid="$user" --regid="$user" --init-groups --reset-env -- \
    env PATH="$PATH" HOME="$work/home" TMPDIR="$work/tmp" "$@"
}
as_user mkdir "$work/home" "$work/tmp" || {
  echo "test-user: $user cannot write into $work; set TMPDIR to a folder it can reach" >&2
  exit 1
}

# The sources without any build folder, the node packages or git's store, as git would
# check them out plus what is not committed yet.
tree="$work/tree"
as_user mkdir "$tree"
tar -C "$root" --exclude='./build*' --exclude=./node_modules --exclude=./.git -cf - . |
  as_user tar -C "$tree" -xf -

echo "test-user: make test as $(as_user id -un) ($(as_user id | cut -d ' ' -f 3-)) in a copy"
as_user make --no-print-directory -C "$tree" test JOBS="${JOBS:-2}"
