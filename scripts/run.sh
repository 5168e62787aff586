#!/bin/sh
# Runs build/buttons in build/ (where its font lies) and says what its exit status means,
# since the program reports set-up failures only through that status. Without a display
# it shows the program on a virtual one instead.
set -u
cd "$(dirname "$0")/../build" || exit 1

if [ -n "${DISPLAY:-}" ]; then
  echo "make run: starting buttons; click its buttons, press Escape or close the window to quit." >&2
  ./buttons
else
  ./demo
fi
status=$?

case $status in
  0) ;;
  1) echo "buttons: exit status 1: Allegro's system or its keyboard driver could not be installed." ;;
  2) echo "buttons: exit status 2: the mouse driver could not be installed; most often the display ${DISPLAY:-} could not be reached (a wrong DISPLAY, or no authorisation)." ;;
  3) echo "buttons: exit status 3: the primitives, font or TrueType add-on could not be initialised." ;;
  4) echo "buttons: exit status 4: the 800 x 600 window could not be created (is the display ${DISPLAY:-} reachable, with a GL driver that loads?)." ;;
  5) echo "buttons: exit status 5: the frame timer could not be created." ;;
  6) echo "buttons: exit status 6: the event queue could not be created." ;;
  7) echo "buttons: exit status 7: the heap could not supply the button array." ;;
  8) echo "buttons: exit status 8: the display went away under the window (the X server ended, the connection dropped, or the server refused a request)." ;;
  9) echo "buttons: exit status 9: a click line could not be written to standard output." ;;
  *) echo "buttons: ended with status $status (killed by a signal, or the demonstration failed)." ;;
esac
exit $status
