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
    // The display's far corner in the coordinates drawn in, through the transform's inverse:
    // a display scaled to the screen's pixels is no larger than the layout.
    ALLEGRO_DISPLAY* const display = al_get_current_display();
    auto shown_width = static_cast<float>(al_get_display_width(display));
    auto shown_height = static_cast<float>(al_get_display_height(display));
    ALLEGRO_TRANSFORM to_drawn;
    al_copy_transform(&to_drawn, al_get_current_transform());
    al_invert_transform(&to_drawn);
    al_transform_coordinates(&to_drawn, &shown_width, &shown_height);
    const ALLEGRO_COLOR tint = al_map_rgb(margin_red, margin_green, margin_blue);
    const auto right = static_cast<float>(width);
    const auto bottom = static_cast<float>(height);
    if (shown_width > right) {
        al_draw_filled_rectangle(right, 0.0f, shown_width, shown_height, tint);
    }
    if (shown_height > bottom) {
        al_draw_filled_rectangle(0.0f, bottom, right, shown_height, tint);
    }
}
