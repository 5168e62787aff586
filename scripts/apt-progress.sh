#!/bin/sh
# Set-up's view of apt: reads apt's output, with its progress lines (APT::Status-Fd) mixed
# in, and shows one line at each tenth of the download and of the install, and a word when
# another apt or dpkg holds the lock, each as it comes; everything else goes to LOG.
#   apt-get -o APT::Status-Fd=1 ... 2>&1 | sh scripts/apt-progress.sh LOG
set -eu
log=$1

# mawk, Debian's awk, reads a pipe a block at a time and holds its lines back until the
# block is full (Debian 12's passes them on after about 14 KB, Debian 13's at the end):
# interactive, it reads a line at a time. Other awks take what each read brings.
case $(awk -W version 2>&1 </dev/null | head -n 1) in
  mawk*) set -- -W interactive ;;
  *) set -- ;;
esac

# The program is awk's, and so are its $ signs.
# shellcheck disable=SC2016
exec awk "$@" -v logfile="$log" '
  /^(dl|pm)status:/ {
    split($0, field, ":")
    phase = $0 ~ /^dl/ ? "downloading" : "installing"
    tenth = int(field[3] / 10)
    if (phase != shown || tenth > last) {
      printf "setup:   %s, %d %%\n", phase, tenth * 10
      fflush()
      shown = phase
      last = tenth
    }
    next
  }
  /Waiting for cache lock/ && !waiting {
    print "setup:   waiting for another apt or dpkg to finish"
    fflush()
    waiting = 1
  }
  { print >> logfile }
'
