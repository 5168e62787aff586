// The hostile fonts tools/fonts/make_test_fonts.py makes from DejaVu Sans, and what the
// label font's check finds in each. Every one of them opens in FreeType; given
// to Allegro 5.2.8 unchecked, each does what its comment says.
#pragma once

#include <ostream>
#include <string>

#include "font_check.h"

struct HostileFont {
    const char* file;
    FontFault fault;
    const char* says;  // words the warning holds
    // glyph_too_large: the bounds of the glyph's width in pixels that make the fault its own
    long least_width;
    long most_width;
};

inline constexpr HostileFont hostile_fonts[] = {
    // Overruns the 256 px glyph page a narrower glyph set up: an assertion, SIGABRT.
    {"wide-glyph.ttf", FontFault::glyph_too_large, "glyph for 'u'", 253, 8188},
    // Spills over the buttons beside its own.
    {"wide-label.ttf", FontFault::label_too_large, "\"Button #0\"", 0, 0},
    // Its width overflows a short: an assertion, SIGABRT.
    {"short-overflow.ttf", FontFault::glyph_too_large, "glyph for '0'", 32763, 65528},
    // Its glyph copy writes past a heap block: SIGSEGV or memory corruption.
    {"copy-overflow.ttf", FontFault::glyph_too_large, "glyph for '0'", 65529, 65535},
    // Too large for any glyph page, so drawn anew for every label of every frame: a minute
    // a frame, and most of a gigabyte.
    {"beyond-pages.ttf", FontFault::glyph_too_large, "glyph for 'B'", 8189, 32762},
    // Loads, and every label is blank.
    {"empty-glyphs.ttf", FontFault::no_ink, "glyph for 'B' has no ink", 0, 0},
    // Loads, and every label is blank: Allegro loads no bitmaps.
    {"bitmap-only.ttf", FontFault::unscalable, "bitmaps only", 0, 0},
    // Every label is drawn half a line low.
    {"no-line-height.ttf", FontFault::no_line_height, "line height", 0, 0},
    // Every '7' is drawn as the font's box for a missing glyph.
    {"missing-digit.ttf", FontFault::missing_glyph, "no glyph for '7'", 0, 0},
};

// A test's name for the font: its file name without ".ttf", in underscores.
inline std::string hostile_font_name(const HostileFont& f) {
    std::string name = f.file;
    name = name.substr(0, name.find('.'));
    for (char& c : name) {
        if (c == '-') c = '_';
    }
    return name;
}

inline void PrintTo(const HostileFont& f, std::ostream* os) {
    *os << f.file;
}
