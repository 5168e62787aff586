#!/bin/sh
# `make check-web`: the page built into build-web/ (on WASM_ALLEGRO, else the kit in
# build-kits/, which `make kit-wasm` builds), then checked in headless Chromium, and in
# Firefox ESR and in WebKitGTK each on a virtual display of its own (tests/web), and its
# server met with bad requests. Without a Chromium it skips, and without a Firefox or a
# WebKit it checks in the browsers it has, except in CI, where any missing one fails it.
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
  echo "check-web: checking without Firefox"
  export BUTTONS_WEB_FIREFOX=skip
fi
webkit=${WEBKIT_WEBDRIVER:-$(command -v WebKitWebDriver || true)}
if [ -z "$webkit" ] || [ ! -x "$webkit" ]; then
  echo "check-web: no WebKitWebDriver (set WEBKIT_WEBDRIVER to one)" >&2
  if [ "${CI:-}" = true ]; then exit 1; fi
  echo "check-web: checking without WebKit"
  export BUTTONS_WEB_WEBKIT=skip
fi

TARGETS="label_reference layout_json" sh scripts/web.sh build build-web
CHROMIUM=$chromium FIREFOX=$firefox WEBKIT_WEBDRIVER=$webkit exec node --test tests/web/
