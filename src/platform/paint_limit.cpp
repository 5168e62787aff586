// The window left unpainted, still answering presses, while it is larger than the renderer
// takes.
#include "paint_limit.h"

#include <cstdio>

bool paintable(PaintLimit& limit, WindowSize size) {
    const int most = limit.largest_bitmap;
    if (most <= 0 || (size.width <= most && size.height <= most)) {
        limit.over = false;
        return true;
    }
    if (!limit.over) {
        std::fprintf(stderr,
                     "buttons: the window is %d x %d px, more than the renderer takes (%d x %d); "
                     "it is not painted until it is smaller\n",
                     size.width, size.height, most, most);
        limit.over = true;
    }
    return false;
}
