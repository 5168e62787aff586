#!/bin/sh
# `make check-web`: the page built into build-web/ (on WASM_ALLEGRO, else the kit in
# build-kits/, which `make kit-wasm` builds), then checked in headless Chromium
# and in Firefox ESR on a virtual display (tests/web), and its server met with bad requests.
# Without a Chromium it skips, and without a Firefox it checks in Chromium alone, except in
# CI.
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
firefox=${FIREFOX:-$(command -v firefox-esr || true)}
if [ -z "$firefox" ] || [ ! -x "$firefox" ]; then
  echo "check-web: no Firefox (set FIREFOX to one)" >&2
  if [ "${CI:-}" = true ]; then exit 1; fi
  echo "check-web: checking in Chromium alone"
  export BUTTONS_WEB_FIREFOX=skip
fi

TARGETS="label_reference layout_json" sh scripts/web.sh build build-web
CHROMIUM=$chromium FIREFOX=$firefox exec node --test tests/web/
