// What a label looks like in a capture: the box of pixels inside a button that differ from
// its fill, and which pixels those are; what the labels must look like in a TrueType font
// and in Allegro's built-in one, each on the button it sits on.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "capture.h"
#include "expected.h"
#include "font/unhinted.h"

struct LabelInk {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    std::vector<bool> ink;  // row by row over the button's inner area
};

constexpr int inner = 3;  // clear of the 2 px outline

using layout_points::labelled_buttons;

// The ink over button i's inner area; `at` takes coordinates from the button's top-left.
template <typename PixelAt>
LabelInk label_ink(PixelAt at, int i) {
    const CBUTTON b = layout_button(i);
    const xdrive::Rgb fill = xdrive::grey(button_grey(i));
    LabelInk l;
    for (int y = 0; y < b.h - 2 * inner; ++y) {
        for (int x = 0; x < b.w - 2 * inner; ++x) {
            const bool ink = at(x + inner, y + inner) != fill;
            l.ink.push_back(ink);
            if (!ink) continue;
            l.left = std::min(l.left, x);
            l.right = std::max(l.right, x);
            l.top = std::min(l.top, y);
            l.bottom = std::max(l.bottom, y);
        }
    }
    return l;
}

inline LabelInk label_ink_in(const xdrive::Image& shot, int i) {
    const CBUTTON b = layout_button(i);
    return label_ink([&](int x, int y) { return shot.at(b.x + x, b.y + y); }, i);
}

// The labels in Allegro's built-in 8 px font: ink centred on each visible button, about as
// wide as its text.
inline void expect_builtin_font_labels(const xdrive::Image& shot) {
    ASSERT_FALSE(shot.empty());
    for (const int i : labelled_buttons()) {
        SCOPED_TRACE("button " + std::to_string(i));
        const CBUTTON b = layout_button(i);
        const LabelInk got = label_ink_in(shot, i);
        ASSERT_GE(got.right, 0) << "no label";
        const int chars = static_cast<int>(("Button #" + std::to_string(i)).size());
        EXPECT_NEAR(got.right - got.left + 1, 8 * chars, 8);
        EXPECT_NEAR((got.left + got.right + 1) / 2.0, b.w / 2.0 - inner, 4);
        EXPECT_NEAR((got.top + got.bottom + 1) / 2.0, b.h / 2.0 - inner, 4);
    }
}

// `font_file` as the program draws it, unhinted (drop_hinting), at size -20; null if
// Allegro does not load it.
inline ALLEGRO_FONT* load_unhinted(const std::string& font_file) {
    std::ifstream in(font_file, std::ios::binary);
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    drop_hinting(bytes.data(), bytes.size());
    std::string copy = (std::filesystem::temp_directory_path() / "unhinted-XXXXXX").string();
    const int fd = mkstemp(copy.data());
    if (fd < 0) return nullptr;
    const bool written =
        write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    close(fd);
    ALLEGRO_FONT* const font = written ? al_load_ttf_font(copy.c_str(), -20, 0) : nullptr;
    // Allegro keeps the file open to read each glyph from it: its name can go now.
    unlink(copy.c_str());
    return font;
}

// "Button #<i>" drawn apart from the program with Allegro, from `font_file` at size -20 as
// the program draws it, centred on a button of button i's size and grey, on a memory
// bitmap; no ink at all when the font does not load.
inline LabelInk label_drawn_apart(const std::string& font_file, int i) {
    static const bool ready = al_install_system(ALLEGRO_VERSION_INT, std::atexit) &&
                              al_init_font_addon() && al_init_ttf_addon();
    ALLEGRO_FONT* const font = ready ? load_unhinted(font_file) : nullptr;
    if (font == nullptr) return {};
    const CBUTTON b = layout_button(i);
    const std::uint8_t fill = button_grey(i);
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    ALLEGRO_BITMAP* const bitmap = al_create_bitmap(b.w, b.h);
    al_set_target_bitmap(bitmap);
    al_clear_to_color(al_map_rgb(fill, fill, fill));
    const std::string text = "Button #" + std::to_string(i);
    al_draw_text(font, al_map_rgb(255, 255, 255), b.w / 2.0f,
                 b.h / 2.0f - al_get_font_line_height(font) / 2.0f, ALLEGRO_ALIGN_CENTRE,
                 text.c_str());
    const LabelInk l = label_ink(
        [&](int x, int y) {
            xdrive::Rgb c{};
            al_unmap_rgb(al_get_pixel(bitmap, x, y), &c.r, &c.g, &c.b);
            return c;
        },
        i);
    al_destroy_bitmap(bitmap);
    al_destroy_font(font);
    return l;
}

// Each label that shows shows its own index in `font_file` at size -20: its ink lies where
// the same text drawn apart lies, and is nearly the same pixels (the window's renderer and
// the memory bitmap's may part on a few edge pixels).
inline void expect_labels_in_font(const xdrive::Image& shot, const std::string& font_file) {
    ASSERT_FALSE(shot.empty());
    for (const int i : labelled_buttons()) {
        SCOPED_TRACE("button " + std::to_string(i));
        const LabelInk want = label_drawn_apart(font_file, i);
        ASSERT_FALSE(want.ink.empty()) << font_file << " did not load";
        const LabelInk got = label_ink_in(shot, i);
        EXPECT_EQ(got.left, want.left);
        EXPECT_EQ(got.right, want.right);
        EXPECT_EQ(got.top, want.top);
        EXPECT_EQ(got.bottom, want.bottom);
        long differing = 0;
        long inked = 0;
        for (size_t p = 0; p < want.ink.size(); ++p) {
            differing += got.ink[p] != want.ink[p];
            inked += want.ink[p];
        }
        EXPECT_LE(differing, inked / 20) << differing << " of " << inked << " pixels differ";
    }
}
