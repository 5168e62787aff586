// The fonts make_test_fonts.py makes from DejaVu Sans, and what the label font's check
// finds in each for the program's labels, each on its own button (layout.h): the unit
// tests check them in memory, the window tests run the program on each. Every one opens in
// FreeType; given to Allegro 5.2.8 unchecked, each refused one does what its comment says.
#pragma once

#include <ostream>
#include <string>

#include "font/font_check.h"
#include "layout.h"

// Pixels from `least` to `most`; {0, 0}: any.
struct PixelRange {
    long least;
    long most;
};

struct MadeFont {
    const char* file;
    FontFault fault;   // none: the check takes it
    const char* says;  // words the warning holds
    // What FreeType's part of the check measures: the offending glyph's size for
    // glyph_too_large, else the widest and tallest label glyph's. Each range is what makes
    // the font stand where it does, on a limit or on either side of one.
    PixelRange width;
    PixelRange height;
    // Made to the demo's sizes (labels reaching a 300 x 50 stair's or the 800 x 600 window's
    // edges), so that its verdict holds for the demo's layout alone.
    bool sized_for_the_demo = false;
};

constexpr PixelRange any{0, 0};

inline constexpr MadeFont made_fonts[] = {
    // Kerning that moves each label by several pixels, both ways.
    {"kerned.ttf", FontFault::none, "", any, any},
    // Each stair's label reaches from its button's left edge to its right, its '#' from the
    // top row to the bottom one.
    {"edges.ttf", FontFault::none, "", any, {50, 50}, true},
    // The same, with one edge a pixel out: that pixel is drawn over the next button.
    {"past-left.ttf",
     FontFault::label_too_large,
     "\"Button #0\" would reach from (-1.0, 0.0)",
     any,
     {50, 50},
     true},
    {"past-top.ttf",
     FontFault::label_too_large,
     "would reach from (0.0, -1.0)",
     any,
     {51, 51},
     true},
    {"past-right.ttf",
     FontFault::label_too_large,
     "to (301.0, 50.0), outside a 300 x 50 button",
     any,
     {50, 50},
     true},
    {"past-bottom.ttf", FontFault::label_too_large, "to (300.0, 51.0)", any, {51, 51}, true},
    // Each stair's label reaches from its button's left edge to its right only with its
    // kerning and with the text's width halved in whole pixels, as Allegro centres it.
    {"kerned-edges.ttf", FontFault::none, "", any, any, true},
    // Its "Button #10" is far too wide for a stair, but reaches from its own button's left
    // edge to its right, the window's.
    {"ten-fills-window.ttf", FontFault::none, "", any, any, true},
    // A pixel more: that pixel is drawn off the window.
    {"ten-past-window.ttf", FontFault::label_too_large,
     "\"Button #10\" would reach from (0.0, 294.0) to (801.0, 306.0), outside a 800 x 600 "
     "button",
     any, any, true},
    // The largest glyph a 256 px glyph page takes, either way: too large for a button.
    {"page-252-wide.ttf",
     FontFault::label_too_large,
     "\"Button #0\" would reach from",
     {252, 252},
     any},
    {"page-252-tall.ttf",
     FontFault::label_too_large,
     "\"Button #0\" would reach from",
     any,
     {252, 252}},
    // A pixel more: a glyph wider than the page a smaller one set up is an assertion,
    // SIGABRT; a taller one takes a page of 8192 x 8192 px, 256 MB.
    {"page-253-wide.ttf",
     FontFault::glyph_too_large,
     "glyph for '#' is 253 x 12 px",
     {253, 253},
     any},
    {"page-253-tall.ttf",
     FontFault::glyph_too_large,
     "glyph for '#' is 10 x 253 px",
     any,
     {253, 253}},
    // Overruns the 256 px glyph page a narrower glyph set up: an assertion, SIGABRT.
    {"wide-glyph.ttf", FontFault::glyph_too_large, "glyph for 'u'", {253, 8188}, any},
    // Spills over the buttons beside its own.
    {"wide-label.ttf", FontFault::label_too_large, "\"Button #0\"", any, any},
    // Its width overflows a short: an assertion, SIGABRT.
    {"short-overflow.ttf", FontFault::glyph_too_large, "glyph for '0'", {32763, 65528}, any},
    // Its glyph copy writes past a heap block: SIGSEGV or memory corruption.
    {"copy-overflow.ttf", FontFault::glyph_too_large, "glyph for '0'", {65529, 65535}, any},
    // Too large for any glyph page, so drawn anew for every label of every frame: a minute
    // a frame, and most of a gigabyte.
    {"beyond-pages.ttf", FontFault::glyph_too_large, "glyph for 'B'", {8189, 32762}, any},
    // No size to draw it at.
    {"no-em.ttf", FontFault::unscalable,
     "cannot set it to 20 px: at that size it would have less than a pixel to the em "
     "(FreeType error 151)",
     any, any},
    // Loads, and every label is blank: no outlines at all, or outlines that cover no pixel.
    {"empty-glyphs.ttf", FontFault::no_ink, "glyph for 'B' has no ink", any, any},
    {"hairline.ttf", FontFault::no_ink, "glyph for 'B' has no ink", any, any},
    {"flat.ttf", FontFault::no_ink, "glyph for 'B' has no ink", any, any},
    {"cancelled.ttf", FontFault::no_ink, "glyph for 'B' has no ink", any, any},
    // Loads, and every label is blank: Allegro loads no bitmaps.
    {"bitmap-only.ttf", FontFault::unscalable, "bitmaps only", any, any},
    // Every label is drawn half a line low.
    {"no-line-height.ttf", FontFault::no_line_height, "line height at 20 px is 0 px", any, any},
    // Every '7' is drawn as the font's box for a missing glyph.
    {"missing-digit.ttf", FontFault::missing_glyph, "no glyph for '7'", any, any},
    // Every label reads "utton #0 ... B".
    {"backwards-kerning.ttf", FontFault::label_disordered,
     "its 'u' would be drawn over or left of its 'B'", any, any},
    // Every label reads "0#nottuB".
    {"reversed-labels.ttf", FontFault::label_disordered, "\"Button #0\" would be garbled", any,
     any},
    // Every label is one blot.
    {"zero-advances.ttf", FontFault::label_disordered, "\"Button #0\" would be garbled", any, any},
    // Its 'u' kerned into its wide 'B' as far as it may go: neither's middle lies in the
    // other's box.
    {"tightly-kerned.ttf", FontFault::none, "", any, any, true},
    // A pixel further: the 'u' is drawn over the 'B', though not the 'B' over the 'u'.
    {"slightly-disordered.ttf", FontFault::label_disordered,
     "its 'u' would be drawn over or left of its 'B'", any, any},
    // FreeType loads its 'B' for minutes, the window frozen.
    {"composite-bomb.ttf", FontFault::composite_too_large,
     "glyph for 'B' is a composite of more than 64 glyph references", any, any},
    // A 'B' whose tree holds 64 glyph references, the most the check takes, and one whose
    // tree holds 65.
    {"composite-64.ttf", FontFault::none, "", any, any},
    {"composite-65.ttf", FontFault::composite_too_large,
     "glyph for 'B' is a composite of more than 64 glyph references", any, any},
    // A 'B' whose tree holds 83, though no glyph in it refers to more than 40.
    {"composite-sum.ttf", FontFault::composite_too_large,
     "glyph for 'B' is a composite of more than 64 glyph references", any, any},
    {"composite-loop.ttf", FontFault::composite_loop,
     "glyph for 'B' is a composite that refers "
     "to itself",
     any, any},
    // Its CVT program jumps back to its start for ever: hinted, FreeType would give up on
    // every glyph, and Allegro draw none.
    {"endless-hinting.ttf", FontFault::none, "", any, any},
    // Hinted, each label glyph would take a second for each of 8 or 63 small glyphs its 'B'
    // holds, and setting the size over a minute: the window unpainted all that while.
    {"slow-hinting-8.ttf", FontFault::none, "", any, any},
    {"slow-hinting-63.ttf", FontFault::none, "", any, any},
    {"slow-prep.ttf", FontFault::none, "", any, any},
    // Its 16.4 million control values, held by FreeType with two scaled copies, would take
    // over 200 MB for the whole run.
    {"huge-cvt.ttf", FontFault::too_large, "it is larger than 8 MiB", any, any},
    // A CFF font whose size leaves the em no pixel: FreeType's CFF driver takes that size,
    // then loads every glyph unscaled and unrendered, and every label is blank.
    {"zero-ppem.otf", FontFault::no_em_pixels, "at 20 px it would have no pixel to the em", any,
     any},
    // FreeType inflates a WOFF's tables in full when it opens it, however large they say
    // they are: one of 1.9 MB took 1.5 GB.
    {"compressed.woff", FontFault::not_sfnt, "it is a WOFF file", any, any},
};

// Whether src/layout.h still lays out what the fonts sized for the demo are made for: ten
// 300 x 50 stairs stepping 50 px from the top-left, over an 800 x 600 window.
inline bool layout_is_the_demos() {
    if (total_button_count != 11) return false;
    for (int i = 0; i < total_button_count; ++i) {
        const CBUTTON b = layout_button(i);
        const CBUTTON demo = i < 10 ? CBUTTON{50 * i, 50 * i, 300, 50} : CBUTTON{0, 0, 800, 600};
        if (b.x != demo.x || b.y != demo.y || b.w != demo.w || b.h != demo.h) return false;
    }
    return true;
}

// Why a font sized for the demo cannot be judged under another layout, and its test is
// skipped there: the layout's own test fails and says how the layout differs.
inline std::string made_for_the_demo(const std::string& file) {
    return file + " is made for the demo's layout, and the layout in src/layout.h is not the " +
           "demo's (tests/unit/layout_test.cpp says how it differs)";
}

// A test's name for the font: its file name without its extension, in underscores.
inline std::string made_font_name(const char* file) {
    std::string name = file;
    name = name.substr(0, name.find('.'));
    for (char& c : name) {
        if (c == '-') c = '_';
    }
    return name;
}

inline std::string made_font_name(const MadeFont& f) {
    return made_font_name(f.file);
}

inline void PrintTo(const MadeFont& f, std::ostream* os) {
    *os << f.file;
}
