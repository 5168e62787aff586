// The benchmark's floor: the least Allegro program that keeps a window of the buttons' size,
// flips it sixty times a second on a timer and draws nothing. It answers a mouse press with one
// line, as buttons does, and ends on Escape or the close request.
#include <allegro5/allegro.h>

#include <cstdio>
#include <cstdlib>

#include "layout.h"

int main() {
    if (!al_install_system(ALLEGRO_VERSION_INT, std::atexit)) return 1;
    if (!al_install_keyboard() || !al_install_mouse()) return 2;
    al_set_new_display_flags(ALLEGRO_WINDOWED);
    ALLEGRO_DISPLAY* const display = al_create_display(window_width, window_height);
    if (display == nullptr) return 4;
    ALLEGRO_TIMER* const timer = al_create_timer(1.0f / 60.0f);
    ALLEGRO_EVENT_QUEUE* const queue = al_create_event_queue();
    if (timer == nullptr || queue == nullptr) return 5;
    al_register_event_source(queue, al_get_display_event_source(display));
    al_register_event_source(queue, al_get_keyboard_event_source());
    al_register_event_source(queue, al_get_mouse_event_source());
    al_register_event_source(queue, al_get_timer_event_source(timer));
    al_start_timer(timer);

    bool redraw = true;
    bool done = false;
    while (!done) {
        if (redraw) {
            al_flip_display();
            redraw = false;
        }
        do {
            ALLEGRO_EVENT event;
            al_wait_for_event(queue, &event);
            if (event.type == ALLEGRO_EVENT_TIMER) redraw = true;
            if (event.type == ALLEGRO_EVENT_DISPLAY_CLOSE) done = true;
            if (event.type == ALLEGRO_EVENT_KEY_DOWN &&
                event.keyboard.keycode == ALLEGRO_KEY_ESCAPE) {
                done = true;
            }
            if (event.type == ALLEGRO_EVENT_MOUSE_BUTTON_DOWN) {
                std::puts("pressed");
                std::fflush(stdout);
            }
        } while (!al_is_event_queue_empty(queue));
    }
    return 0;
}
