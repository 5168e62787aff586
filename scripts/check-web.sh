#!/bin/sh
# `make check-web`: the page built into build-web/, then checked in headless Chromium
# (tests/web). Without a Chromium it skips, except in CI.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

skip() {
  echo "check-web: $1" >&2
  if [ "${CI:-}" = true ]; then exit 1; fi
  echo "check-web: skipped"
  exit 0
}

sh scripts/setup.sh web
chromium=${CHROMIUM:-$(command -v chromium || true)}
[ -n "$chromium" ] && [ -x "$chromium" ] || skip "no Chromium (set CHROMIUM to one)"

TARGETS=label_reference sh scripts/web.sh build build-web
CHROMIUM=$chromium exec node --test tests/web/
