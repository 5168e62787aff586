// The Allegro half of the label font's check: every label laid out by Allegro itself on the
// loaded font, inside its own button, its characters from left to right.
#pragma once

#include <allegro5/allegro_font.h>

#include "cbutton.h"
#include "font/font_check.h"

// Measures each label with Allegro's own glyph metrics and text dimensions on the button it
// is drawn on, and reports the line height. Allegro caches the label glyphs as it measures
// them, so the font must be one that check_font_data has passed.
FontCheck check_label_fit(const ALLEGRO_FONT* font, const LabelSpace& space);

// Where the ink of label `number` lies when draw_cbutton draws it on `button` with
// `font_scale`, whether or not it stays inside.
InkBox label_ink(const ALLEGRO_FONT* font, const CBUTTON& button, int number,
                 float font_scale = 1.0f);
