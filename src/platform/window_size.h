// The window's size, as the desktop made it, and whether a point lies inside it: what both
// desktops need to look at Allegro's word on the window.
#pragma once

#include <allegro5/allegro.h>

// The window's size as the desktop made it, which need not be the size asked for.
struct WindowSize {
    int width;
    int height;
};

// The size of the display's back buffer, as the library last acknowledged it.
inline WindowSize allegro_size(ALLEGRO_DISPLAY* display) {
    return {al_get_display_width(display), al_get_display_height(display)};
}

// A press outside the window comes only while the pointer is grabbed by a held button; no
// button is painted there.
inline bool inside(WindowSize size, int x, int y) {
    return x >= 0 && y >= 0 && x < size.width && y < size.height;
}
