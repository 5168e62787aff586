// Painting one button with the real Allegro onto a memory bitmap; no display is needed.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "cbutton_draw.h"
#include "memory_canvas.h"

namespace {

constexpr int canvas_w = 400;
constexpr int canvas_h = 160;

struct Rgb {
    unsigned char r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "rgb(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ")";
}

constexpr Rgb background{10, 20, 30};
constexpr Rgb fill{100, 150, 200};
constexpr Rgb white{255, 255, 255};

class DrawCbutton : public testing::Test {
   protected:
    static void SetUpTestSuite() {
        init_allegro_in_memory();
        if (HasFatalFailure()) return;
        // Only the tests of the label need it; they say so when it is missing.
        font_ = al_load_ttf_font(LABEL_FONT_PATH, -20, 0);
    }

    void SetUp() override {
        canvas_ = al_create_bitmap(canvas_w, canvas_h);
        ASSERT_NE(canvas_, nullptr);
        al_set_target_bitmap(canvas_);
        al_clear_to_color(al_map_rgb(background.r, background.g, background.b));
    }
    void TearDown() override { al_destroy_bitmap(canvas_); }

    static void draw(const CBUTTON& b, int number, const ALLEGRO_FONT* font) {
        draw_cbutton(&b, al_map_rgb(fill.r, fill.g, fill.b), number, font);
    }
    Rgb at(int x, int y) const {
        Rgb c{};
        al_unmap_rgb(al_get_pixel(canvas_, x, y), &c.r, &c.g, &c.b);
        return c;
    }

    static ALLEGRO_FONT* font_;
    ALLEGRO_BITMAP* canvas_ = nullptr;
};

ALLEGRO_FONT* DrawCbutton::font_ = nullptr;

// The tests that draw a label, with the font the build places beside the program.
class DrawLabelledCbutton : public DrawCbutton {
   protected:
    void SetUp() override {
        if (font_ == nullptr) {
            GTEST_SKIP() << "no font at " LABEL_FONT_PATH
                            ": DejaVu Sans was not found when the build was configured "
                            "(Debian: fonts-dejavu-core)";
        }
        DrawCbutton::SetUp();
    }
};

constexpr CBUTTON button{50, 40, 300, 50};

TEST_F(DrawLabelledCbutton, FillsInsideOutlinesTheEdgesAndLeavesTheRestAlone) {
    draw(button, 7, font_);

    // The fill, where neither outline nor label reaches.
    EXPECT_EQ(at(60, 50), fill);
    EXPECT_EQ(at(340, 80), fill);
    EXPECT_EQ(at(100, 65), fill);

    // The 2 px outline is centred on the edges x 50 and 350, y 40 and 90.
    for (int y : {45, 65, 85}) {
        for (int x : {49, 50, 349, 350}) {
            EXPECT_EQ(at(x, y), white) << x << ", " << y;
        }
    }
    for (int x : {55, 200, 345}) {
        for (int y : {39, 40, 89, 90}) {
            EXPECT_EQ(at(x, y), white) << x << ", " << y;
        }
    }
    EXPECT_EQ(at(51, 65), fill);
    EXPECT_EQ(at(348, 65), fill);

    // Nothing beyond the outline's outer edge.
    for (int y = 0; y < canvas_h; ++y) {
        for (int x = 0; x < canvas_w; ++x) {
            const bool inside = x >= 49 && x <= 350 && y >= 39 && y <= 90;
            if (!inside) {
                ASSERT_EQ(at(x, y), background) << x << ", " << y;
            }
        }
    }
}

// The label's ink: the box of white pixels inside the outline.
struct Ink {
    int left = canvas_w, right = -1, top = canvas_h, bottom = -1;
    int count = 0;
};

TEST_F(DrawLabelledCbutton, LabelIsWhiteAndCentredOnTheButton) {
    draw(button, 7, font_);
    Ink ink;
    for (int y = 42; y < 88; ++y) {
        for (int x = 52; x < 348; ++x) {
            if (at(x, y) == white) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
                ++ink.count;
            }
        }
    }
    ASSERT_GT(ink.count, 50) << "no label drawn";
    // "Button #7" is about a hundred pixels wide at this size, centred on x 200.
    EXPECT_GT(ink.right - ink.left, 60);
    EXPECT_NEAR((ink.left + ink.right + 1) / 2.0, 200.0, 2.0);
    // The text line is centred on y 65, so its ink lies within it.
    const int lh = al_get_font_line_height(font_);
    EXPECT_GE(ink.top, 65 - lh / 2 - 1);
    EXPECT_LE(ink.bottom, 65 + lh / 2 + 1);
}

struct NumberCase {
    int number;
    const char* text;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.number;
}

class DrawCbuttonNumber : public DrawLabelledCbutton,
                          public testing::WithParamInterface<NumberCase> {};

// Inside the outline, the button shows what Allegro alone paints for the expected text on
// the fill: nothing but the label, and the label nothing but that text.
TEST_P(DrawCbuttonNumber, LabelShowsExactlyTheNumberGiven) {
    const NumberCase& c = GetParam();
    draw(button, c.number, font_);

    ALLEGRO_BITMAP* const expected = al_create_bitmap(canvas_w, canvas_h);
    ASSERT_NE(expected, nullptr);
    al_set_target_bitmap(expected);
    al_clear_to_color(al_map_rgb(fill.r, fill.g, fill.b));
    const float top = 65.0f - al_get_font_line_height(font_) / 2.0f;
    al_draw_text(font_, al_map_rgb(255, 255, 255), 200.0f, top, ALLEGRO_ALIGN_CENTRE, c.text);
    al_set_target_bitmap(canvas_);

    int differing = 0;
    for (int y = 42; y < 88; ++y) {
        for (int x = 52; x < 348; ++x) {
            Rgb e{};
            al_unmap_rgb(al_get_pixel(expected, x, y), &e.r, &e.g, &e.b);
            differing += !(at(x, y) == e);
        }
    }
    al_destroy_bitmap(expected);
    EXPECT_EQ(differing, 0) << "the label is not \"" << c.text << "\"";
}

INSTANTIATE_TEST_SUITE_P(Numbers, DrawCbuttonNumber,
                         testing::Values(NumberCase{0, "Button #0"}, NumberCase{10, "Button #10"},
                                         NumberCase{-3, "Button #-3"}),
                         [](const auto& info) {
                             const int n = info.param.number;
                             return (n < 0 ? "minus" : "") + std::to_string(n < 0 ? -n : n);
                         });

TEST_F(DrawCbutton, WithoutAFontPaintsFillAndOutlineOnly) {
    draw(button, 7, nullptr);
    EXPECT_EQ(at(50, 65), white);
    for (int y = 42; y < 88; ++y) {
        for (int x = 52; x < 348; ++x) {
            ASSERT_EQ(at(x, y), fill) << x << ", " << y;
        }
    }
}

TEST_F(DrawLabelledCbutton, LeavesTheCallersBlenderAsItWas) {
    al_set_separate_blender(ALLEGRO_DEST_MINUS_SRC, ALLEGRO_ALPHA, ALLEGRO_INVERSE_SRC_COLOR,
                            ALLEGRO_ADD, ALLEGRO_ZERO, ALLEGRO_ONE);
    draw(button, 7, font_);
    int got[6] = {};
    al_get_separate_blender(&got[0], &got[1], &got[2], &got[3], &got[4], &got[5]);
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
    const int expected[6] = {
        ALLEGRO_DEST_MINUS_SRC, ALLEGRO_ALPHA, ALLEGRO_INVERSE_SRC_COLOR, ALLEGRO_ADD,
        ALLEGRO_ZERO,           ALLEGRO_ONE};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i], expected[i]) << "blender part " << i;
}

TEST_F(DrawCbutton, ATranslucentFillBlendsWithWhatLiesBeneath) {
    // Premultiplied half-transparent red over the background.
    draw_cbutton(&button, al_map_rgba(128, 0, 0, 128), 7, nullptr);
    const Rgb got = at(60, 50);
    EXPECT_NEAR(got.r, 128 + background.r / 2, 1);
    EXPECT_NEAR(got.g, background.g / 2, 1);
    EXPECT_NEAR(got.b, background.b / 2, 1);
}

TEST_F(DrawCbutton, PaintsOverWhatIsThereWithoutClearing) {
    draw(CBUTTON{0, 0, 100, 100}, 1, nullptr);
    draw(CBUTTON{200, 100, 100, 40}, 2, nullptr);
    EXPECT_EQ(at(50, 50), fill) << "the first button was cleared away";
    EXPECT_EQ(at(150, 50), background);
}

}  // namespace
