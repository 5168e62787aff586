// Allegro brought up as the drawing tests need it: no display, bitmaps in memory, the
// primitives, font and TrueType add-ons ready.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>

// For a fixture's SetUpTestSuite; a failure stops the suite there.
inline void init_allegro_in_memory() {
    ASSERT_TRUE(al_install_system(ALLEGRO_VERSION_INT, std::atexit));
    ASSERT_TRUE(al_init_primitives_addon());
    ASSERT_TRUE(al_init_font_addon());
    ASSERT_TRUE(al_init_ttf_addon());
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
}
