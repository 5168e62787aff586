// How large a window the renderer can paint: another client can give the window any size the
// protocol allows, and Mesa's software renderer crashes beyond about 32704 x 32704.
#pragma once

#include "window_size.h"

struct PaintLimit {
    int largest_bitmap = 0;  // the display's largest bitmap, the bound; 0: it does not say
    bool over = false;       // the window was last found too large
};

// Whether a window of `size` can be painted. The first time it cannot, since it last could,
// one line on standard error says so.
bool paintable(PaintLimit& limit, WindowSize size);
