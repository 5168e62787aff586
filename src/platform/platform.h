// What the program needs from the platform beyond Allegro: the defences against a
// misbehaving desktop, terminal or pipe, kept out of the demo. CMake compiles the files of
// the platform it builds for (X11, the page, or a plain one for Windows and the rest).
#pragma once

#include <allegro5/allegro.h>

#include <cstddef>

// Readies the process before Allegro opens anything: a closed standard stream gets the null
// device, so that the display connection cannot take its number; a display that goes away
// ends the run at once with status 8 and a line; a write past a file-size limit fails
// instead of killing the process. False when the process cannot go on.
bool guard_process();

// al_create_display for a window of `width` x `height`, with a request the display refuses
// meanwhile taken as the window not created (status 4, and a line that says why). On a page
// the display is display_scale times larger each way.
ALLEGRO_DISPLAY* create_window(int width, int height);

// How many of the display's pixels make one of the window's, each way: 1 on a desktop; on a
// page, the screen's device pixel ratio (as the display can hold it exactly), which may change
// as the page is zoomed or moved to another screen.
float display_scale(ALLEGRO_DISPLAY* display);

// What the program follows of the desktop beyond Allegro's events, for one window.
struct Desktop;

// Starts following the desktop of `display`, whose events `queue` already takes. The
// window's size as the desktop made it is taken over at once. When main returns, the status
// it returns is kept, whatever the display says as the window goes.
Desktop* follow_desktop(ALLEGRO_DISPLAY* display, ALLEGRO_EVENT_QUEUE* queue);

// Brings an event in line with the desktop before the program looks at it: a resize is
// acknowledged, a press is placed where it really happened, in the window's pixels. False
// for an event to ignore: a press outside the window.
bool take_event(Desktop* desktop, ALLEGRO_EVENT* event);

// After each batch of events: follows what changed meanwhile (the keymap, the window's
// place, the screen's pixel ratio). False while the window is too large to paint, which is
// said once on standard error.
bool catch_up(Desktop* desktop);

// Writes all `length` bytes to standard output, waiting for a slow reader. On a failure says
// why on standard error and returns false; a reader that has gone ends the process by SIGPIPE.
bool write_output(const char* text, std::size_t length);
