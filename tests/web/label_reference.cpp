// What each label should look like, for the browser check: "Button #<i>" drawn with the
// whole of DejaVu Sans at size -20, unhinted as the program draws it (drop_hinting), centred
// on a button of its size and grey, on a memory
// bitmap. Prints one line a label: "label <i> <hex>", the inner area's ink (pixels that
// differ from the fill, clear of the 2 px outline) row by row, four pixels a hex digit.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_memfile.h>
#include <allegro5/allegro_ttf.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "expected.h"
#include "font/unhinted.h"

namespace {

constexpr int inner = 3;

std::string ink_of(ALLEGRO_BITMAP* bitmap, std::uint8_t grey) {
    const int inner_w = al_get_bitmap_width(bitmap) - 2 * inner;
    const int inner_h = al_get_bitmap_height(bitmap) - 2 * inner;
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    int nibble = 0;
    int bits = 0;
    for (int y = 0; y < inner_h; ++y) {
        for (int x = 0; x < inner_w; ++x) {
            unsigned char r, g, b;
            al_unmap_rgb(al_get_pixel(bitmap, x + inner, y + inner), &r, &g, &b);
            nibble = nibble << 1 | (r != grey || g != grey || b != grey);
            if (++bits == 4) {
                hex += digits[nibble];
                nibble = bits = 0;
            }
        }
    }
    if (bits > 0) hex += digits[nibble << (4 - bits)];
    return hex;
}

}  // namespace

int main() {
    if (!al_install_system(ALLEGRO_VERSION_INT, std::atexit) || !al_init_font_addon() ||
        !al_init_ttf_addon()) {
        std::puts("label reference: Allegro could not be set up");
        return 1;
    }
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    // Read into memory and handed to Allegro from there, as the program does; the bytes live
    // as long as the font.
    std::ifstream in("DejaVuSans.ttf", std::ios::binary);
    static std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                            std::istreambuf_iterator<char>()};
    drop_hinting(bytes.data(), bytes.size());
    ALLEGRO_FILE* const file =
        al_open_memfile(bytes.data(), static_cast<std::int64_t>(bytes.size()), "r");
    ALLEGRO_FONT* const font =
        file != nullptr ? al_load_ttf_font_f(file, "DejaVuSans.ttf", -20, 0) : nullptr;
    if (font == nullptr) {
        std::puts("label reference: DejaVuSans.ttf could not be loaded");
        return 1;
    }
    for (const int i : layout_points::labelled_buttons()) {
        const CBUTTON b = layout_button(i);
        const std::uint8_t grey = button_grey(i);
        ALLEGRO_BITMAP* const bitmap = al_create_bitmap(b.w, b.h);
        al_set_target_bitmap(bitmap);
        al_clear_to_color(al_map_rgb(grey, grey, grey));
        const std::string text = "Button #" + std::to_string(i);
        al_draw_text(font, al_map_rgb(255, 255, 255), b.w / 2.0f,
                     b.h / 2.0f - al_get_font_line_height(font) / 2.0f, ALLEGRO_ALIGN_CENTRE,
                     text.c_str());
        std::printf("label %d %s\n", i, ink_of(bitmap, grey).c_str());
        al_destroy_bitmap(bitmap);
    }
    std::fflush(stdout);
    return 0;
}
