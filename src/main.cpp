// Eleven clickable buttons in an 800 x 600 Allegro window: every mouse press prints one
// line per button under it; Escape or closing the window ends the program.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cbutton.h"
#include "cbutton_draw.h"
#include "desktop_guard.h"
#include "desktop_watch.h"
#include "exit_status.h"
#include "font/label_font.h"
#include "layout.h"
#include "line_output.h"

namespace {

constexpr float frame_period = 1.0f / 60.0f;  // single precision on purpose: 0.016666668 s
constexpr char font_file[] = "verdana.ttf";
constexpr int font_size = -20;  // negative: the total height of the glyphs, in pixels
constexpr int grey_scale = 255;
constexpr char click_format[] = "Button #%i clicked.\n";
// The longest line any int gives, and room for a line from every button there is, with the
// NUL that snprintf puts after the last.
constexpr std::size_t longest_line = sizeof "Button #-2147483648 clicked.\n" - 1;
constexpr std::size_t click_lines_size = total_button_count * longest_line + 1;
// One write of at most this many bytes lands in a pipe whole (the least PIPE_BUF of POSIX).
static_assert(click_lines_size <= 512, "the lines of one press must fit one atomic write");
// Beyond the full-window button, where a desktop that ignores the size hints makes the
// window larger: a tint that no button has, so that nobody takes it for one.
constexpr unsigned char margin_red = 48;
constexpr unsigned char margin_green = 56;
constexpr unsigned char margin_blue = 80;

// Lays out a staircase of ten 300 x 50 buttons from the top-left corner, then grows the
// array by one button covering the whole window. Leaves `buttons` null if the heap fails.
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

// Fills what lies right of and below the 800 x 600 of the full-window button, over the
// part of its outline that spills there; nothing at all when the window is not larger.
void paint_margin(WindowSize shown) {
    const auto right = static_cast<float>(window_width);
    const auto bottom = static_cast<float>(window_height);
    const auto width = static_cast<float>(shown.width);
    const auto height = static_cast<float>(shown.height);
    if (shown.width > window_width) {
        al_draw_filled_rectangle(right, 0.0f, width, height,
                                 al_map_rgb(margin_red, margin_green, margin_blue));
    }
    if (shown.height > window_height) {
        al_draw_filled_rectangle(0.0f, bottom, right, height,
                                 al_map_rgb(margin_red, margin_green, margin_blue));
    }
}

// Paints every button from the last to the first, so lower indices lie on top; the
// full-window button goes first and covers the whole 800 x 600, so no clear is needed.
void paint_frame(const CBUTTON* buttons, int button_count, const ALLEGRO_FONT* font,
                 WindowSize shown) {
    for (int i = button_count - 1; i >= 0; --i) {
        const auto grey = static_cast<unsigned char>(i * grey_scale / button_count);
        draw_cbutton(&buttons[i], al_map_rgb(grey, grey, grey), i, font);
    }
    paint_margin(shown);
    al_flip_display();
}

// Whether the renderer takes a back buffer of the window's size: another client can give
// the window any size the protocol allows, and Mesa's software renderer crashes beyond
// about 32704 x 32704. The largest bitmap the display takes is the bound.
bool renderer_takes(WindowSize size, int largest_bitmap) {
    if (largest_bitmap <= 0) return true;  // the display does not say
    return size.width <= largest_bitmap && size.height <= largest_bitmap;
}

// Whether a press lies inside the window as the desktop made it. A press outside comes
// only while the pointer is grabbed by a held button; no button is painted there.
bool inside(WindowSize shown, int px, int py) {
    return px >= 0 && py >= 0 && px < shown.width && py < shown.height;
}

// Prints one line for every button under the point, in index order, numbered from 1.
// False when standard output would not take them (errno says why).
bool report_click(const CBUTTON* buttons, int button_count, int px, int py) {
    // The lines of one press go out together in one write, as soon as they are made: into
    // a pipe such a write lands whole or waits, so no reader ever sees a line torn. The
    // loop stops at total_button_count, the most the array ever holds, so the buffer has
    // room for every line.
    char lines[click_lines_size];
    std::size_t length = 0;
    for (int i = 0; i < std::min(button_count, total_button_count); ++i) {
        if (!is_cbutton_clicked(&buttons[i], px, py)) continue;
        // Never negative: printing an int cannot fail.
        length += static_cast<std::size_t>(
            std::snprintf(lines + length, sizeof lines - length, click_format, i + 1));
    }
    return length == 0 || write_output(lines, length);
}

}  // namespace

int main() {
    // First of all, before any descriptor is opened: a closed stream would hand its number
    // to the display connection, and click lines would go into it.
    if (!open_missing_std_streams()) return exit_output_failed;
    fail_writes_past_size_limit();

    // Static, as it lives for the whole run: after an early return the array stays
    // allocated, and reachable, until the process ends.
    static CBUTTON* buttons = nullptr;
    int button_count = stair_count;

    lay_out_buttons(&buttons, &button_count);
    if (buttons == nullptr) {
        std::fputs("buttons: out of memory for the button array\n", stderr);
        return exit_out_of_memory;
    }

    end_on_display_failure();
    if (!al_install_system(ALLEGRO_VERSION_INT, std::atexit)) return exit_system;
    if (!al_install_keyboard()) return exit_system;
    if (!al_install_mouse()) return exit_mouse;
    if (!al_init_primitives_addon()) return exit_addons;
    if (!al_init_font_addon()) return exit_addons;
    if (!al_init_ttf_addon()) return exit_addons;

    al_set_new_display_flags(ALLEGRO_WINDOWED);
    set_creating_window(true);
    ALLEGRO_DISPLAY* const display = al_create_display(window_width, window_height);
    set_creating_window(false);
    if (display == nullptr) return exit_display;
    ALLEGRO_TIMER* const timer = al_create_timer(frame_period);
    if (timer == nullptr) return exit_timer;
    ALLEGRO_EVENT_QUEUE* const queue = al_create_event_queue();
    if (queue == nullptr) return exit_queue;

    al_register_event_source(queue, al_get_display_event_source(display));
    al_register_event_source(queue, al_get_keyboard_event_source());
    al_register_event_source(queue, al_get_mouse_event_source());
    al_register_event_source(queue, al_get_timer_event_source(timer));

    // Each label must fit the button it is drawn on.
    ALLEGRO_FONT* const font = load_label_font(font_file, font_size, buttons, button_count);
    al_start_timer(timer);

    // A tiling window manager gives the window its tile's size while it maps, before the
    // queue listens, and that resize event is lost: the size the server has is taken once
    // here, and from then on every change comes as an event. (Allegro's SDL driver, for
    // one, must not be told of a resize that did not happen.)
    DesktopWatch watch = watch_desktop(display);
    const WindowSize asked{al_get_display_width(display), al_get_display_height(display)};
    const WindowSize given = size_now(watch, asked);
    if (given.width != asked.width || given.height != asked.height) al_acknowledge_resize(display);
    WindowSize shown{al_get_display_width(display), al_get_display_height(display)};

    const int largest_bitmap = al_get_display_option(display, ALLEGRO_MAX_BITMAP_SIZE);

    bool redraw = true;
    bool done = false;
    bool output_failed = false;
    bool too_large = false;  // the window is left unpainted until it is smaller
    for (;;) {
        if (redraw) {
            // The renderer takes the window's size from the server as the frame begins.
            const WindowSize now = size_now(watch, shown);
            if (renderer_takes(now, largest_bitmap)) {
                paint_frame(buttons, button_count, font, shown);
                too_large = false;
            } else if (!too_large) {
                std::fprintf(stderr,
                             "buttons: the window is %d x %d px, more than the renderer takes "
                             "(%d x %d); it is not painted until it is smaller\n",
                             now.width, now.height, largest_bitmap, largest_bitmap);
                too_large = true;
            }
            redraw = false;
        }

        // Handle the whole batch of waiting events before deciding to leave or paint.
        do {
            ALLEGRO_EVENT event;
            al_wait_for_event(queue, &event);
            switch (event.type) {
                case ALLEGRO_EVENT_KEY_DOWN:
                    if (event.keyboard.keycode == ALLEGRO_KEY_ESCAPE) done = true;
                    break;
                case ALLEGRO_EVENT_DISPLAY_CLOSE:
                    done = true;
                    break;
                case ALLEGRO_EVENT_TIMER:
                case ALLEGRO_EVENT_DISPLAY_FOUND:
                    redraw = true;
                    break;
                case ALLEGRO_EVENT_DISPLAY_RESIZE:
                    // The desktop gave the window another size (the size hints ask for
                    // 800 x 600 only): the back buffer follows it, so the buttons stay at
                    // the top-left where presses are tested, and the new area is painted
                    // at once. The program does not ask for its size back: a window
                    // manager that imposes a size would only impose it again.
                    al_acknowledge_resize(display);
                    shown = {al_get_display_width(display), al_get_display_height(display)};
                    redraw = true;
                    break;
                case ALLEGRO_EVENT_MOUSE_AXES:
                case ALLEGRO_EVENT_MOUSE_WARPED:
                case ALLEGRO_EVENT_MOUSE_ENTER_DISPLAY:
                case ALLEGRO_EVENT_MOUSE_LEAVE_DISPLAY:
                    note_pointer_event(watch);
                    break;
                case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN: {
                    // Lines that cannot be delivered make the run pointless: say so once
                    // and end after this batch, as Escape would, but not with success.
                    if (output_failed) break;
                    const PressPoint at = where_pressed(watch, event.mouse.x, event.mouse.y);
                    if (!inside(shown, at.x, at.y)) break;
                    if (!report_click(buttons, button_count, at.x, at.y)) {
                        if (errno == EPIPE) end_by_broken_pipe();
                        std::fprintf(stderr, "buttons: could not write to standard output: %s\n",
                                     std::strerror(errno));
                        output_failed = true;
                        done = true;
                    }
                    break;
                }
                default:
                    break;
            }
        } while (!al_is_event_queue_empty(queue));

        if (done) break;
        settle_origin(watch);
        if (keymap_changed(watch) && !follow_keymap(queue)) {
            // Allegro's driver may still hold its lock: its shutdown would never end.
            std::fputs("buttons: the keyboard driver would not install again for the new keymap\n",
                       stderr);
            std::_Exit(exit_system);
        }
    }

    free_cbutton_array(&buttons);
    return output_failed ? exit_output_failed : exit_ok;
}
