// A TrueType font looked at with FreeType alone, before Allegro's TrueType add-on is given
// it: that add-on crashes, corrupts its heap or stalls on label glyphs too large for the
// pages it caches glyphs on, and draws nothing for glyphs that have no outline.
#pragma once

#include <cstddef>

enum class FontFault {
    none,
    unreadable,        // FreeType cannot open it as a font
    unscalable,        // it has no outlines, or cannot be set to the labels' size
    no_line_height,    // its line height at that size is zero or less
    missing_glyph,     // a label character has no glyph
    unloadable_glyph,  // a label glyph's outline cannot be loaded
    no_ink,            // a label glyph (other than the space) covers nothing
    glyph_too_large,   // a label glyph is larger than a button or a glyph page
    label_too_large,   // a label, laid out as Allegro draws it, leaves its button
};

// The labels a font must serve: "Button #<n>" for n from first_number to last_number, each
// centred on a button of button_width x button_height, at `size` as Allegro's
// al_load_ttf_font takes it (negative: the real height of the glyphs, in pixels).
struct LabelSpace {
    int size;
    int button_width;
    int button_height;
    int first_number;
    int last_number;
};

// Pixels from the button's top-left corner; right and bottom are exclusive.
struct InkBox {
    double left;
    double top;
    double right;
    double bottom;
};

struct FontCheck {
    FontFault fault = FontFault::none;
    int freetype_error = 0;  // unreadable, unscalable, unloadable_glyph
    char character = 0;      // missing_glyph, unloadable_glyph, no_ink, glyph_too_large
    long glyph_width = 0;    // glyph_too_large: the glyph's size in pixels
    long glyph_height = 0;
    int number = 0;       // label_too_large: the label's number
    int line_height = 0;  // as Allegro's al_get_font_line_height will give it
    InkBox ink{};         // where the labels' ink lies, all of them taken together
};

// Checks the font file open on `fd`, reading it from its start; the file position is left
// anywhere. Loads the outlines of the label characters at the labels' size, as Allegro
// will, without rendering them.
FontCheck check_label_font(int fd, const LabelSpace& space);

// A few words on what the check found, for one line of warning, such as
// "its glyph for 'u' is 258 x 9 px; a label glyph must fit 252 x 50". Empty for a usable
// font.
void describe_font_check(const FontCheck& check, const LabelSpace& space, char* text,
                         std::size_t size);
