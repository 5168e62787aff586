// Painting one button with Allegro: kept apart from the record so the button logic
// builds and is tested without graphics.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include "cbutton.h"

// Paints the button onto the current target: a fill in `fill`, a white outline 2 px
// thick centred on the rectangle's edges, and the white label "Button #<number>"
// centred on it. With no font the label is left out.
void draw_cbutton(const CBUTTON* cbutton, ALLEGRO_COLOR fill, int number, const ALLEGRO_FONT* font);
