// What may keep a label font from the labels, and the FreeType half of finding out: the
// font's bytes looked at with FreeType alone, before Allegro's TrueType add-on is given
// them. That add-on crashes, corrupts its heap or stalls on label glyphs too large for the
// pages it caches glyphs on or built of endless composites, and draws nothing for glyphs
// that cover no pixel.
#pragma once

#include <cstddef>

#include "cbutton.h"

enum class FontFault {
    none,
    // The file (error: errno)
    unopenable,   // it cannot be opened: missing, a dangling link, no permission
    not_regular,  // a FIFO, a directory, a device
    unreadable,   // reading it failed
    too_large,    // larger than any label font needs
    // What FreeType finds (error: FreeType's)
    not_sfnt,             // no TrueType or OpenType file (a WOFF, say)
    not_a_font,           // FreeType cannot open it as one
    unscalable,           // it has no outlines, or cannot be set to the labels' size
    no_em_pixels,         // at the labels' size its em is less than a pixel either way
    missing_glyph,        // a label character has no glyph
    composite_loop,       // a label glyph's composite refers to itself
    composite_too_large,  // a label glyph's composite tree is too large to load quickly
    unloadable_glyph,     // a label glyph cannot be loaded as an outline
    glyph_too_large,      // a label glyph is larger than a glyph page
    no_ink,               // a label glyph (other than the space) covers no pixel
    // What Allegro finds, with the font loaded
    not_loaded,        // Allegro's TrueType add-on would not load it
    no_line_height,    // its line height is zero or less
    label_disordered,  // a label's characters run backwards or over each other
    label_too_large,   // a label leaves its button
};

// The labels a font must serve: label i, "Button #<i>", drawn centred on buttons[i] as
// draw_cbutton draws it, for i from 0 to count - 1, at `size` as Allegro's al_load_ttf_font
// takes it (negative: the real height of the glyphs, in pixels), onto a target that shows
// each button pixel as `scale` of its own each way (the font's pixels are the target's). The
// buttons stay the caller's.
struct LabelSpace {
    int size;
    const CBUTTON* buttons;
    int count;
    float scale = 1.0f;
};

// Pixels from a button's top-left corner, the button's own; right and bottom are exclusive.
struct InkBox {
    double left;
    double top;
    double right;
    double bottom;
};

struct FontCheck {
    FontFault fault = FontFault::none;
    int error = 0;               // errno for the file's faults, FreeType's error for its own
    const char* kind = nullptr;  // not_regular, not_sfnt: what the file is instead, if known
    char character = 0;          // the label character at fault
    char before = 0;             // label_disordered: the character it runs into
    // glyph_too_large: the glyph's size in pixels; else the widest and the tallest label
    // glyph's, as far as the check went
    long glyph_width = 0;
    long glyph_height = 0;
    int number = 0;       // the label at fault, for the label faults
    int line_height = 0;  // Allegro's al_get_font_line_height
    InkBox ink{};         // label_too_large: where the label's ink lies on its button
};

// More than any font for these labels needs (DejaVu Sans is 0.7 MiB), little enough to
// hold in memory for the whole run, with what FreeType copies of it as Allegro reads it: in
// all no more than a few times this.
constexpr std::size_t font_file_limit = std::size_t{8} << 20;

// The largest label glyph, either way, that Allegro 5.2.8 caches safely: its glyph pages
// are 256 px a side at least, and each glyph takes a 2 px border all round.
constexpr long glyph_page_limit = 252;

// The most glyph references a label glyph's composite tree may hold, counted over the whole
// tree: far more than any real glyph has, far fewer than take FreeType long to load.
constexpr int composite_limit = 64;

// Checks the font in `size` bytes at `data` with FreeType: a TrueType or OpenType file with
// outlines at the labels' size, at least a pixel to the em either way there, and a glyph for
// every label character whose composite tree is small, whose outline loads, fits a glyph
// page and covers at least one pixel when loaded and rendered as Allegro does it; no more
// than font_file_limit bytes. Reads nothing but those bytes.
FontCheck check_font_data(const unsigned char* data, std::size_t size, const LabelSpace& space);

// A few words on what a check found, for one line of warning, such as
// "its glyph for 'u' is 258 x 9 px, larger than a glyph page allows (252 x 252)". Empty for
// a usable font.
void describe_font_check(const FontCheck& check, const LabelSpace& space, char* text,
                         std::size_t size);
