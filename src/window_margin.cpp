// The margin painted, in one tint, on the two strips beyond the layout's window.
#include "window_margin.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

namespace {

constexpr unsigned char margin_red = 48;
constexpr unsigned char margin_green = 56;
constexpr unsigned char margin_blue = 80;

}  // namespace

void draw_window_margin(int width, int height) {
    ALLEGRO_DISPLAY* const display = al_get_current_display();
    const int shown_width = al_get_display_width(display);
    const int shown_height = al_get_display_height(display);
    const ALLEGRO_COLOR tint = al_map_rgb(margin_red, margin_green, margin_blue);
    const auto right = static_cast<float>(width);
    const auto bottom = static_cast<float>(height);
    if (shown_width > width) {
        al_draw_filled_rectangle(right, 0.0f, static_cast<float>(shown_width),
                                 static_cast<float>(shown_height), tint);
    }
    if (shown_height > height) {
        al_draw_filled_rectangle(0.0f, bottom, right, static_cast<float>(shown_height), tint);
    }
}
