// Where draw_cbutton puts a label, taken from the same calls it makes: the line height for
// the top, the text's width halved in whole pixels for the left (as al_draw_text centres),
// and the text's dimensions for the ink.
#include "font/label_fit.h"

#include <algorithm>
#include <cstdio>

#include "cbutton.h"

namespace {

bool inside(const InkBox& ink, const CBUTTON& button) {
    return ink.left >= 0 && ink.top >= 0 && ink.right <= button.w && ink.bottom <= button.h;
}

// Where the ink of `text` on a line of `line_height` px lies on `button`, drawn `scale` times
// its size with the font's pixels the target's, in the button's pixels. Reckoned on a button
// of its size at the origin, which gives the same: the corner is whole pixels, and the
// placement's halves are exact in floats.
InkBox ink_of(const ALLEGRO_FONT* font, const CBUTTON& button, int line_height, float scale,
              const char* text) {
    const CBUTTON at_corner{0, 0, button.w, button.h};
    const CBUTTON_LABEL_POS centre = place_cbutton_label(&at_corner, 0);
    int x = 0, y = 0, w = 0, h = 0;
    al_get_text_dimensions(font, text, &x, &y, &w, &h);
    // Allegro centres a label by its width's integer half, which keeps a whole x whole.
    const int half_width = al_get_text_width(font, text) / 2;
    const double left = static_cast<double>(centre.x * scale) - half_width + x;
    const double top =
        static_cast<double>(centre.y * scale - static_cast<float>(line_height) / 2.0f) + y;
    return {left / scale, top / scale, (left + w) / scale, (top + h) / scale};
}

// The index of the first character of `text` whose ink does not follow the ink before it
// (the character it runs into in `before`), or -1. Following is lying to the right with
// neither glyph's box covering the middle of the other's: slanted and tightly kerned
// glyphs overlap a little, but a glyph drawn on top of or left of the one before is
// garbled. The pen moves as Allegro moves it: by each glyph's advance and its kerning with
// the next.
int first_out_of_order(const ALLEGRO_FONT* font, const char* text, int& before) {
    int pen = 0;
    int last_left = 0, last_width = 0;  // the ink before, if `before` is set
    before = -1;
    for (int i = 0; text[i] != '\0'; ++i) {
        const int c = static_cast<unsigned char>(text[i]);
        const int next =
            text[i + 1] != '\0' ? static_cast<unsigned char>(text[i + 1]) : int{ALLEGRO_NO_KERNING};
        int x = 0, y = 0, w = 0, h = 0;
        if (al_get_glyph_dimensions(font, c, &x, &y, &w, &h) && w > 0 && h > 0) {
            const int left = pen + x;
            // Twice the distance between the middles, against the wider glyph's width.
            if (before >= 0 &&
                (2 * left + w) - (2 * last_left + last_width) < std::max(w, last_width)) {
                return i;
            }
            last_left = left;
            last_width = w;
            before = i;
        }
        pen += al_get_glyph_advance(font, c, next);
    }
    return -1;
}

}  // namespace

FontCheck check_label_fit(const ALLEGRO_FONT* font, const LabelSpace& space) {
    FontCheck check;
    check.line_height = al_get_font_line_height(font);
    if (check.line_height <= 0) {
        check.fault = FontFault::no_line_height;
        return check;
    }
    for (int n = 0; n < space.count; ++n) {
        char text[32];
        std::snprintf(text, sizeof text, cbutton_label_format, n);
        check.number = n;
        int before = -1;
        const int at = first_out_of_order(font, text, before);
        if (at >= 0) {
            check.fault = FontFault::label_disordered;
            check.character = text[at];
            check.before = text[before];
            return check;
        }
        const InkBox ink = ink_of(font, space.buttons[n], check.line_height, space.scale, text);
        if (!inside(ink, space.buttons[n])) {
            check.fault = FontFault::label_too_large;
            check.ink = ink;
            return check;
        }
    }
    check.number = 0;
    return check;
}

InkBox label_ink(const ALLEGRO_FONT* font, const CBUTTON& button, int number, float font_scale) {
    char text[32];
    std::snprintf(text, sizeof text, cbutton_label_format, number);
    return ink_of(font, button, al_get_font_line_height(font), font_scale, text);
}
