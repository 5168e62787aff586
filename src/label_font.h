// The label font: the TrueType file opened without ever blocking, checked with FreeType,
// then loaded by Allegro's TrueType add-on; or else Allegro's built-in font.
#pragma once

#include <allegro5/allegro_font.h>

#include "font_check.h"

// Loads `file` for the labels that `space` describes. A file that is missing or is not a
// regular file (a FIFO, a directory, a device), or that the check refuses, gives Allegro's
// built-in font instead and one line on standard error that says so. Needs Allegro's font
// and TrueType add-ons; null only if even the built-in font cannot be made.
ALLEGRO_FONT* load_label_font(const char* file, const LabelSpace& space);
