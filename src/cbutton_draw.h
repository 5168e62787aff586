// Painting one button with Allegro: kept apart from the record so the button logic
// builds and is tested without graphics.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include "cbutton.h"

// Paints the button onto the current target, through its transform: a fill in `fill`, a
// white outline 2 px thick centred on the rectangle's edges, and the white label
// "Button #<number>" centred on it. Where the transform scales the button `font_scale` times
// (a display of more pixels than the window, with the font loaded that many times larger),
// the label's glyphs go one to one onto the target's pixels, so they stay sharp. With no
// font the label is left out.
void draw_cbutton(const CBUTTON* cbutton, ALLEGRO_COLOR fill, int number, const ALLEGRO_FONT* font,
                  float font_scale = 1.0f);
