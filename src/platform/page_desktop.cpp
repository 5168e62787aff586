// The desktop of the page, where Allegro draws through SDL into the page's canvas: the
// display has the screen's own pixels, the window's size times the device pixel ratio, which
// the page shows in a box of the window's size; presses come back in the window's pixels, and
// a change of ratio (a zoom, another screen) resizes the display.
#include <emscripten/em_js.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "display_guard.h"
#include "paint_limit.h"
#include "platform.h"
#include "window_size.h"

namespace {

// Beyond 4 the display would cost sixteen times the window's pixels, and more, for what the
// eye no longer tells apart; below 1 it would lose the window's own pixels.
constexpr double largest_ratio = 4.0;

// A ratio as the display holds it exactly: `steps` of 1 / `per` (per: the window's width and
// height's greatest common divisor), so that both sides are whole pixels.
struct Ratio {
    long steps = 1;
    long per = 1;
    bool operator!=(const Ratio& other) const { return steps != other.steps; }
};

// The window as main asked for it, in its own pixels, and the ratio its display was made
// at: one window on a page.
WindowSize window{0, 0};
Ratio made_at;

Ratio screen_ratio() {
    const long per = std::gcd(window.width, window.height);
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, largest_ratio);
    return {std::lround(ratio * static_cast<double>(per)), per};
}

int scaled(int length, const Ratio& ratio) {
    return static_cast<int>(length * ratio.steps / ratio.per);
}

// The next press the page saw on the canvas, as fractions of the canvas's box from its
// top-left corner (shell.html keeps them in Module.presses, in order). False when the page
// kept none.
EM_JS(int, next_page_press, (double* x, double* y), {
    var press = Module.presses && Module.presses.shift();
    if (!press) return 0;
    HEAPF64[x >> 3] = press[0];
    HEAPF64[y >> 3] = press[1];
    return 1;
});

// The window pixel under a press, from the page's own measure of it: SDL and Allegro each
// scale the press's point and truncate it to whole pixels, so theirs can lie a pixel or two
// up and left of the press (measured at ratios 1.5 and 3); it is kept only where the page
// measured none.
void place_press(ALLEGRO_MOUSE_EVENT& mouse) {
    double x = 0.0;
    double y = 0.0;
    if (next_page_press(&x, &y) == 0) return;
    mouse.x = static_cast<int>(std::floor(x * window.width));
    mouse.y = static_cast<int>(std::floor(y * window.height));
}

}  // namespace

struct Desktop {
    ALLEGRO_DISPLAY* display = nullptr;
    PaintLimit limit;
    Ratio ratio;
};

void guard_display() {}

ALLEGRO_DISPLAY* create_window(int width, int height) {
    window = {width, height};
    made_at = screen_ratio();
    return al_create_display(scaled(width, made_at), scaled(height, made_at));
}

float display_scale(ALLEGRO_DISPLAY* display) {
    return static_cast<float>(al_get_display_width(display)) / static_cast<float>(window.width);
}

Desktop* follow_desktop(ALLEGRO_DISPLAY* display, ALLEGRO_EVENT_QUEUE*) {
    static Desktop desktop;
    desktop.display = display;
    desktop.limit.largest_bitmap = al_get_display_option(display, ALLEGRO_MAX_BITMAP_SIZE);
    desktop.ratio = made_at;
    return &desktop;
}

bool take_event(Desktop* desktop, ALLEGRO_EVENT* event) {
    if (event->type == ALLEGRO_EVENT_DISPLAY_RESIZE) al_acknowledge_resize(desktop->display);
    if (event->type != ALLEGRO_EVENT_MOUSE_BUTTON_DOWN) return true;
    place_press(event->mouse);
    return inside(window, event->mouse.x, event->mouse.y);
}

bool catch_up(Desktop* desktop) {
    const Ratio now = screen_ratio();
    if (now != desktop->ratio && al_resize_display(desktop->display, scaled(window.width, now),
                                                   scaled(window.height, now))) {
        desktop->ratio = now;
    }
    return paintable(desktop->limit, allegro_size(desktop->display));
}
