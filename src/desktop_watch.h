// What Allegro's X driver does not follow once the window is up, watched through a display
// connection of the program's own: the window moved under a pointer that stays still, its
// size at the moment a frame begins, and a keymap changed after start. Where the library
// does not draw through X, nothing is watched and the library's word is taken.
#pragma once

#include <allegro5/allegro.h>

#include <memory>
#include <vector>

struct _XDisplay;

struct CloseConnection {
    void operator()(_XDisplay* connection) const;
};

// The window's size as the desktop made it, which need not be the size asked for.
struct WindowSize {
    int width;
    int height;
};

struct PressPoint {
    int x;
    int y;
};

struct DesktopWatch {
    std::unique_ptr<_XDisplay, CloseConnection> connection;  // null: nothing is watched
    unsigned long window = 0;
    WindowSize size{0, 0};  // as the server's last word on it says
    // The window's origin on the screen as last read, which still holds unless the server
    // has told of the window being moved, resized or reparented since.
    int origin_x = 0;
    int origin_y = 0;
    bool origin_holds = false;
    // The origin when the library last learnt where the pointer is, and whether it has
    // learnt it again since.
    int pointer_origin_x = 0;
    int pointer_origin_y = 0;
    bool pointer_moved = false;
    int keyboard_events = -1;  // the number of XKB's events, which tell of keymap changes
    bool keymap_told = false;  // the server told of a keymap change not yet looked at
    // The keymap as the keyboard driver last read it: the server also tells of a keyboard
    // taking over from another with the same keymap, which changes nothing.
    std::vector<unsigned long> keymap;
};

// Starts watching the window of `display`; a watch that could not start watches nothing.
DesktopWatch watch_desktop(ALLEGRO_DISPLAY* display);

// The library learnt where the pointer is: a motion, the pointer entering or leaving.
void note_pointer_event(DesktopWatch& watch);

// Where a press the library reports at (x, y) happened. The library takes a press where the
// pointer last moved, and the X server sends no motion when the window moves under a still
// pointer: the press is moved by as much as the window moved since.
PressPoint where_pressed(DesktopWatch& watch, int x, int y);

// After a batch of events: takes the window's origin as the pointer's if the library
// learnt the pointer in the batch.
void settle_origin(DesktopWatch& watch);

// The window's size as the server has it now, which a resize event may not have brought
// to the library yet; `known` where nothing is watched.
WindowSize size_now(DesktopWatch& watch, WindowSize known);

// Whether the keymap has changed since the last call, without waiting.
bool keymap_changed(DesktopWatch& watch);

// Installs the keyboard driver afresh, which reads the keymap as it now is, and registers
// its events with `queue` again. False when the driver would not install.
bool follow_keymap(ALLEGRO_EVENT_QUEUE* queue);
