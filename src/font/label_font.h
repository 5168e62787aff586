// The label font: the TrueType file read once into memory without ever blocking, checked
// with FreeType, then given to Allegro's TrueType add-on and its labels measured there; or
// else Allegro's built-in font.
#pragma once

#include <allegro5/allegro_font.h>

#include "font/font_check.h"
#include "font/memory_file.h"

// Loads `file` for the labels that `space` describes. A file that cannot be opened or read,
// is no regular file (a FIFO, a directory, a device) or is larger than font_file_limit, or
// that the check refuses, gives Allegro's built-in font instead and one line on standard
// error that says why. Needs Allegro's font and TrueType add-ons and, as the labels are
// measured on it, a display or memory bitmaps; null only if even the built-in font cannot
// be made.
ALLEGRO_FONT* load_label_font(const char* file, const LabelSpace& space);

// Checks the font in `bytes` for the labels `space` describes, first with FreeType, then
// loaded by Allegro from those same bytes, which it takes over. The font if it passes,
// else null; `check` says what was found either way. `name` is the file's, for Allegro.
ALLEGRO_FONT* load_checked_font(HeapBytes bytes, const char* name, const LabelSpace& space,
                                FontCheck& check);
