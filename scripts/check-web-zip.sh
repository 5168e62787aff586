#!/bin/sh
# The web zip where a user puts it: unzipped and served by a plain static server
# (python3 -m http.server), at the server's root and under a sub-path, each one folder named
# like the zip; the page's checks (tests/web) pass on it at both addresses: the folder's own,
# which the server answers with index.html, and buttons.html in it. Then the same folder
# behind Debian's busybox httpd, which sends buttons.wasm with no type, in Chromium.
#   sh scripts/check-web-zip.sh ZIP
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
zip=$(realpath "${1:?usage: sh scripts/check-web-zip.sh ZIP}")
sh scripts/setup.sh web
sh scripts/setup.sh check-package
chromium=${CHROMIUM:-$(command -v chromium || true)}
if [ -z "$chromium" ] || [ ! -x "$chromium" ]; then
  echo "check-web-zip: no Chromium (set CHROMIUM to one)" >&2
  exit 1
fi
# The checks' own page, the labels drawn apart, is served from the page's build folder.
TARGETS="label_reference layout_json" sh scripts/web.sh build build-web

work=$root/build/package/web-check
server=""
busybox=""
cleanup() {
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  [ -z "$busybox" ] || kill "$busybox" 2>/dev/null || true
  rm -rf "$work"
}
cleanup
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
sub=games/buttons
mkdir -p "$work/site/$sub"
. scripts/zip-layout.sh
zip_layout check-web-zip "$zip" "$work/site"
zip_layout check-web-zip "$zip" "$work/site/$sub" >/dev/null

python3 -u -m http.server --bind 127.0.0.1 --directory "$work/site" 0 >"$work/server.log" 2>&1 &
server=$!
port=""
for _ in $(seq 300); do
  port=$(sed -n 's/^Serving HTTP on [^ ]* port \([0-9]*\).*/\1/p' "$work/server.log")
  [ -z "$port" ] || break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$port" ]; then
  cat "$work/server.log" >&2
  echo "check-web-zip: python3 -m http.server did not start" >&2
  exit 1
fi

for page in "$zip_name/" "$sub/$zip_name/buttons.html"; do
  url=http://127.0.0.1:$port/$page
  echo "check-web-zip: ${zip#"$root"/} unzipped and served by python3 -m http.server: $url"
  BUTTONS_WEB_URL=$url CHROMIUM=$chromium node --test tests/web/chromium.test.js \
    tests/web/firefox.test.js
done

# busybox httpd takes a port to listen on, not 0: the one python's server was given is
# free again once it has stopped.
kill "$server"
wait "$server" 2>/dev/null || true
server=""
busybox httpd -f -p "127.0.0.1:$port" -h "$work/site" &
busybox=$!
url=http://127.0.0.1:$port/$sub/$zip_name/buttons.html
for _ in $(seq 300); do
  python3 -c "import urllib.request, sys; urllib.request.urlopen(sys.argv[1])" "$url" \
    2>/dev/null && break
  kill -0 "$busybox" 2>/dev/null || break
  sleep 0.1
done
echo "check-web-zip: ${zip#"$root"/} unzipped and served by busybox httpd: $url"
BUTTONS_WEB_URL=$url CHROMIUM=$chromium node --test tests/web/chromium.test.js
