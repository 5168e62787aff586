// Eleven clickable buttons in an 800 x 600 Allegro window: every mouse press prints one
// line per button under it; Escape or closing the window ends the program.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "cbutton.h"
#include "cbutton_draw.h"
#include "exit_status.h"
#include "font/label_font.h"
#include "layout.h"
#include "platform/platform.h"
#include "window_margin.h"

namespace {

constexpr float frame_period = 1.0f / 60.0f;  // single precision on purpose: 0.016666668 s
constexpr char font_file[] = "verdana.ttf";
constexpr int font_size = -20;  // negative: the total height of the glyphs, in pixels
constexpr int grey_scale = 255;
constexpr char click_format[] = "Button #%i clicked.\n";
constexpr std::size_t line_room = 64;  // the most one line may take, with room to spare

// Lays out the staircase of buttons from the top-left corner, then grows the array by one
// button covering the whole window. Leaves `buttons` null if the heap fails.
void lay_out_buttons(CBUTTON** buttons, int* button_count) {
    *button_count = stair_count;
    alloc_cbutton_array(buttons, *button_count);
    if (*buttons == nullptr) return;
    init_cbutton_array(*buttons, *button_count);
    for (int i = 0; i < *button_count; ++i) {
        const CBUTTON stair = stair_button(i);
        init_cbutton(&(*buttons)[i], stair.x, stair.y, stair.w, stair.h);
    }

    *button_count = total_button_count;
    realloc_cbutton_array(buttons, *button_count);
    if (*buttons == nullptr) return;
    const CBUTTON whole = window_button();
    init_cbutton(&(*buttons)[stair_count], whole.x, whole.y, whole.w, whole.h);
}

// Paints every button from the last to the first, so lower indices lie on top; the
// full-window button goes first and covers the whole window, so no clear is needed. The
// window's pixels are drawn `scale` display pixels each way, the font loaded at that scale.
void paint_frame(const CBUTTON* buttons, int button_count, const ALLEGRO_FONT* font, float scale) {
    ALLEGRO_TRANSFORM window_pixels;
    al_identity_transform(&window_pixels);
    al_scale_transform(&window_pixels, scale, scale);
    al_use_transform(&window_pixels);
    for (int i = button_count - 1; i >= 0; --i) {
        const auto grey = static_cast<unsigned char>(i * grey_scale / button_count);
        draw_cbutton(&buttons[i], al_map_rgb(grey, grey, grey), i, font, scale);
    }
    draw_window_margin(window_width, window_height);
    al_flip_display();
}

// Prints one line for every button under the point, in index order, numbered from 1.
// False when standard output would not take them.
bool report_click(const CBUTTON* buttons, int button_count, int px, int py) {
    // The lines of one press go out together in one write, as soon as they are made: into a
    // pipe, a write of up to PIPE_BUF bytes (512 at least; the demo's are far fewer) lands
    // whole or waits, so no reader ever sees a line torn.
    char lines[total_button_count * line_room];
    std::size_t length = 0;
    for (int i = 0; i < std::min(button_count, total_button_count); ++i) {
        if (!is_cbutton_clicked(&buttons[i], px, py)) continue;
        const int n = std::snprintf(lines + length, sizeof lines - length, click_format, i + 1);
        if (n < 0 || static_cast<std::size_t>(n) >= sizeof lines - length) {
            std::fputs("buttons: a click line is longer than line_room allows\n", stderr);
            return false;
        }
        length += static_cast<std::size_t>(n);
    }
    return length == 0 || write_output(lines, length);
}

}  // namespace

int main() {
    if (!guard_process()) return exit_output_failed;

    // Static: after an early return the array stays allocated, and reachable, to the end.
    static CBUTTON* buttons = nullptr;
    int button_count = stair_count;

    lay_out_buttons(&buttons, &button_count);
    if (buttons == nullptr) {
        std::fputs("buttons: out of memory for the button array\n", stderr);
        return exit_out_of_memory;
    }

    if (!al_install_system(ALLEGRO_VERSION_INT, std::atexit)) return exit_system;
    if (!al_install_keyboard()) return exit_system;
    if (!al_install_mouse()) return exit_mouse;
    if (!al_init_primitives_addon()) return exit_addons;
    if (!al_init_font_addon()) return exit_addons;
    if (!al_init_ttf_addon()) return exit_addons;

    al_set_new_display_flags(ALLEGRO_WINDOWED);
    ALLEGRO_DISPLAY* const display = create_window(window_width, window_height);
    if (display == nullptr) return exit_display;
    ALLEGRO_TIMER* const timer = al_create_timer(frame_period);
    if (timer == nullptr) return exit_timer;
    ALLEGRO_EVENT_QUEUE* const queue = al_create_event_queue();
    if (queue == nullptr) return exit_queue;

    al_register_event_source(queue, al_get_display_event_source(display));
    al_register_event_source(queue, al_get_keyboard_event_source());
    al_register_event_source(queue, al_get_mouse_event_source());
    al_register_event_source(queue, al_get_timer_event_source(timer));

    // Each label must fit the button it is drawn on, at the display's own resolution (finer
    // than the window's on a page on a dense screen).
    float scale = display_scale(display);
    ALLEGRO_FONT* font = load_label_font(font_file, font_size, scale, buttons, button_count);
    al_start_timer(timer);
    Desktop* const desktop = follow_desktop(display, queue);

    bool redraw = true;
    bool done = false;
    bool output_failed = false;
    while (!done) {
        const bool paintable = catch_up(desktop);  // what the desktop changed meanwhile
        const float now_scale = display_scale(display);
        if (now_scale != scale) {  // the page zoomed, or on another screen
            scale = now_scale;
            al_destroy_font(font);
            font = load_label_font(font_file, font_size, scale, buttons, button_count);
        }
        if (redraw && paintable) paint_frame(buttons, button_count, font, scale);
        redraw = false;

        // Handle the whole batch of waiting events before deciding to leave or paint.
        do {
            ALLEGRO_EVENT event;
            al_wait_for_event(queue, &event);
            if (!take_event(desktop, &event)) continue;
            switch (event.type) {
                case ALLEGRO_EVENT_KEY_DOWN:
                    if (event.keyboard.keycode == ALLEGRO_KEY_ESCAPE) done = true;
                    break;
                case ALLEGRO_EVENT_DISPLAY_CLOSE:
                    done = true;
                    break;
                case ALLEGRO_EVENT_TIMER:
                case ALLEGRO_EVENT_DISPLAY_FOUND:
                case ALLEGRO_EVENT_DISPLAY_RESIZE:  // the desktop gave the window another size
                    redraw = true;
                    break;
                case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN:
                    // Lines that cannot be delivered end the run after this batch, as Escape
                    // would, but not with success.
                    if (!output_failed &&
                        !report_click(buttons, button_count, event.mouse.x, event.mouse.y)) {
                        output_failed = done = true;
                    }
                    break;
            }
        } while (!al_is_event_queue_empty(queue));
    }

    free_cbutton_array(&buttons);
    return output_failed ? exit_output_failed : exit_ok;
}
