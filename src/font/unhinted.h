// The label font's bytes made to draw without the font's own hinting, before FreeType or
// Allegro sees them: a font's hinting programs may run for minutes, which no count of
// glyphs or references bounds.
#pragma once

#include <cstddef>

// Changes the TrueType font in `size` bytes at `data` in place, so that FreeType runs none
// of its programs and draws its glyphs unhinted: its font program, CVT program and control
// values (`fpgm`, `prep`, `cvt `) are left out of its table directory, its `maxp` makes no
// room for them, and each glyph's own instructions become ones that do nothing. Anything
// it cannot make out is left as it is, for the check to find; a CFF font, whose hints
// FreeType bounds itself, is left alone.
void drop_hinting(unsigned char* data, std::size_t size);
