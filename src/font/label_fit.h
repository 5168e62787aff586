// The Allegro half of the label font's check: every label laid out by Allegro itself on the
// loaded font, inside its button, its characters from left to right.
#pragma once

#include <allegro5/allegro_font.h>

#include "font/font_check.h"

// Measures the labels with Allegro's own glyph metrics and text dimensions, and reports
// the line height and where the labels' ink lies. Allegro caches the label glyphs as it
// measures them, so the font must be one that check_font_data has passed.
FontCheck check_label_fit(const ALLEGRO_FONT* font, const LabelSpace& space);
