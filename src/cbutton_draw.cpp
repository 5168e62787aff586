// Paints one button: fill, then outline, then label, each over the one before.
#include "cbutton_draw.h"

#include <allegro5/allegro_primitives.h>

namespace {

constexpr float outline_thickness = 2.0f;

// Allegro's default: premultiplied alpha, the same for colour and alpha.
bool blender_is_default() {
    int op, src, dst, alpha_op, alpha_src, alpha_dst;
    al_get_separate_blender(&op, &src, &dst, &alpha_op, &alpha_src, &alpha_dst);
    return op == ALLEGRO_ADD && src == ALLEGRO_ONE && dst == ALLEGRO_INVERSE_ALPHA &&
           alpha_op == ALLEGRO_ADD && alpha_src == ALLEGRO_ONE &&
           alpha_dst == ALLEGRO_INVERSE_ALPHA;
}

void set_copying() {
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
}

}  // namespace

void draw_cbutton(const CBUTTON* cbutton, ALLEGRO_COLOR fill, int number, const ALLEGRO_FONT* font,
                  float font_scale) {
    // The corners are summed as integers, then handed to Allegro as floats.
    const float x1 = static_cast<float>(cbutton->x);
    const float y1 = static_cast<float>(cbutton->y);
    const float x2 = static_cast<float>(cbutton->x + cbutton->w);
    const float y2 = static_cast<float>(cbutton->y + cbutton->h);

    // A trade-off: under Allegro's default blending an opaque layer simply replaces what
    // lies beneath, so copying it gives the same pixels for less work, at the cost of
    // switching blenders (measured side by side in Mesa's software renderer: 0.86 to 0.91
    // of the CPU that blending takes). Any other blender, a translucent fill and the label
    // are left to blend.
    ALLEGRO_STATE caller;
    al_store_state(&caller, ALLEGRO_STATE_BLENDER);
    const bool copy_opaque = blender_is_default();
    if (copy_opaque && fill.a >= 1.0f) set_copying();
    al_draw_filled_rectangle(x1, y1, x2, y2, fill);
    if (copy_opaque) set_copying();
    al_draw_rectangle(x1, y1, x2, y2, al_map_rgb(255, 255, 255), outline_thickness);
    al_restore_state(&caller);

    if (font == nullptr) return;
    // The label's line, in the font's pixels, is centred on the button's centre as the
    // target shows it: drawn with the scale taken out of the caller's transform.
    const CBUTTON_LABEL_POS centre = place_cbutton_label(cbutton, 0);
    const float line_height = static_cast<float>(al_get_font_line_height(font));
    const float x = centre.x * font_scale;
    const float y = centre.y * font_scale - line_height / 2.0f;
    const bool scaled = font_scale != 1.0f;
    if (scaled) {
        ALLEGRO_TRANSFORM font_pixels;
        al_identity_transform(&font_pixels);
        al_scale_transform(&font_pixels, 1.0f / font_scale, 1.0f / font_scale);
        al_compose_transform(&font_pixels, al_get_current_transform());
        al_store_state(&caller, ALLEGRO_STATE_TRANSFORM);
        al_use_transform(&font_pixels);
    }
    al_draw_textf(font, al_map_rgb(255, 255, 255), x, y, ALLEGRO_ALIGN_CENTRE, cbutton_label_format,
                  number);
    if (scaled) al_restore_state(&caller);
}
