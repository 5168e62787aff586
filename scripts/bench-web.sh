#!/bin/sh
# `make bench-web`: builds the page twice, on the kit's Allegro without the per-draw
# glGetError (build-web/) and on Allegro as released (build-web-released/), then measures
# both beside the floor page in headless Chromium. BENCH_ROUNDS changes the rounds (5).
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh web
TARGETS=layout_json sh scripts/web.sh build build-web
sh scripts/web.sh build build-web-released released
exec node tools/web/bench.js --page build-web --released build-web-released \
  --rounds "${BENCH_ROUNDS:-5}"
