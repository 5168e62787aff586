// libFuzzer's target for the label font: any bytes go the way a verdana.ttf's go in the
// program (checked with FreeType, loaded by Allegro from the same bytes, the labels
// measured, and a refusal put in words), and a font that is taken has the first frame's
// labels drawn with it on a memory bitmap. A label that then shows no ink on its button,
// or ink off it, is a finding.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "cbutton.h"
#include "font/label_font.h"
#include "layout.h"

namespace {

// Room all round the window for ink that leaves it: no glyph the check takes is wider.
constexpr int margin = 256;

// A pixel at least half covered is ink, as the check counts it.
constexpr unsigned char ink_level = 128;

struct Canvas {
    ALLEGRO_BITMAP* bitmap = nullptr;
    CBUTTON buttons[total_button_count]{};
    LabelSpace space{-20, buttons, total_button_count};

    Canvas() {
        if (!al_install_system(ALLEGRO_VERSION_INT, std::atexit) || !al_init_font_addon() ||
            !al_init_ttf_addon()) {
            std::abort();
        }
        al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
        al_set_new_bitmap_format(ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE);
        int width = 0;
        int height = 0;
        for (int i = 0; i < total_button_count; ++i) {
            buttons[i] = layout_button(i);
            if (buttons[i].x + buttons[i].w > width) width = buttons[i].x + buttons[i].w;
            if (buttons[i].y + buttons[i].h > height) height = buttons[i].y + buttons[i].h;
        }
        bitmap = al_create_bitmap(width + 2 * margin, height + 2 * margin);
        if (bitmap == nullptr) std::abort();
    }
};

Canvas& canvas() {
    static Canvas c;
    return c;
}

// Label `number` drawn alone as the program draws it; aborts unless some of its ink is on
// its button and none off it.
void expect_label_on_its_button(const ALLEGRO_FONT* font, int number) {
    Canvas& c = canvas();
    const CBUTTON& b = c.buttons[number];
    al_set_target_bitmap(c.bitmap);
    al_clear_to_color(al_map_rgba(0, 0, 0, 0));
    const CBUTTON_LABEL_POS label = place_cbutton_label(&b, al_get_font_line_height(font));
    al_draw_textf(font, al_map_rgb(255, 255, 255), label.x + margin, label.y + margin,
                  ALLEGRO_ALIGN_CENTRE, cbutton_label_format, number);
    ALLEGRO_LOCKED_REGION* const region =
        al_lock_bitmap(c.bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
    if (region == nullptr) std::abort();
    bool inked = false;
    const int width = al_get_bitmap_width(c.bitmap);
    const int height = al_get_bitmap_height(c.bitmap);
    for (int y = 0; y < height; ++y) {
        const auto* const row = static_cast<const unsigned char*>(region->data) +
                                static_cast<std::ptrdiff_t>(y) * region->pitch;
        for (int x = 0; x < width; ++x) {
            const unsigned char level = row[4 * x];
            if (level == 0) continue;
            const bool on = x >= b.x + margin && x < b.x + b.w + margin && y >= b.y + margin &&
                            y < b.y + b.h + margin;
            if (!on) std::abort();
            if (level >= ink_level) inked = true;
        }
    }
    al_unlock_bitmap(c.bitmap);
    if (!inked) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Canvas& c = canvas();
    FontCheck check;
    const MemoryFont font = load_checked_font(std::vector<unsigned char>(data, data + size),
                                              "verdana.ttf", c.space, check);
    if (font.get() == nullptr) {
        // Refused: the program says why, in a line made from what the check found.
        char why[240];
        describe_font_check(check, c.space, why, sizeof why);
        return 0;
    }
    for (int i = 0; i < total_button_count; ++i) expect_label_on_its_button(font.get(), i);
    return 0;
}
