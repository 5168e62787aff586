#!/bin/sh
# Prints the Debian mirror this machine's own packages come from: the first that its apt
# sources name (deb822 .sources files, then sources.list); nothing if they name none.
#   sh scripts/debian-mirror.sh
sed -n -e 's/^URIs: *\([^ ]*\/debian\/*\)\( .*\)*$/\1/p' \
  -e 's/^deb  *\(\[[^]]*\]  *\)*\([^ ]*\/debian\/*\) .*/\2/p' \
  /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null | head -n 1
