// The desktop where Allegro follows it all itself (Windows): its events are taken
// as they come, a resize acknowledged and a press outside the window ignored.
#include "display_guard.h"
#include "paint_limit.h"
#include "platform.h"
#include "window_size.h"

struct Desktop {
    ALLEGRO_DISPLAY* display = nullptr;
    PaintLimit limit;
};

void guard_display() {}

ALLEGRO_DISPLAY* create_window(int width, int height) {
    return al_create_display(width, height);
}

float display_scale(ALLEGRO_DISPLAY*) {
    return 1.0f;
}

Desktop* follow_desktop(ALLEGRO_DISPLAY* display, ALLEGRO_EVENT_QUEUE*) {
    static Desktop desktop;
    desktop.display = display;
    desktop.limit.largest_bitmap = al_get_display_option(display, ALLEGRO_MAX_BITMAP_SIZE);
    return &desktop;
}

bool take_event(Desktop* desktop, ALLEGRO_EVENT* event) {
    if (event->type == ALLEGRO_EVENT_DISPLAY_RESIZE) al_acknowledge_resize(desktop->display);
    if (event->type != ALLEGRO_EVENT_MOUSE_BUTTON_DOWN) return true;
    return inside(allegro_size(desktop->display), event->mouse.x, event->mouse.y);
}

bool catch_up(Desktop* desktop) {
    return paintable(desktop->limit, allegro_size(desktop->display));
}
