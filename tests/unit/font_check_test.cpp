// The label font's check on fonts it must take, against what Allegro paints with them, and
// on bytes that are no font at all.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "cbutton_draw.h"
#include "font/label_font.h"
#include "memory_canvas.h"

namespace {

constexpr LabelSpace labels{-20, 300, 50, 0, 10};

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<unsigned char> bytes_of(const std::string& text) {
    return {text.begin(), text.end()};
}

std::string described(const FontCheck& check) {
    char text[240];
    describe_font_check(check, labels, text, sizeof text);
    return text;
}

// The pixel box of what draw_cbutton paints inside a button's outline, on a canvas with
// room around the button.
struct PixelBox {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
};

constexpr int margin = 100;

// Painted pixels first to last along one axis lie inside the check's box, each end at
// most one pixel in: a glyph's outermost column or row may be too faint to show.
void expect_within(int first, int last, double low, double high) {
    const int box_first = static_cast<int>(std::floor(low));
    const int box_last = static_cast<int>(std::ceil(high)) - 1;
    EXPECT_GE(first, box_first);
    EXPECT_LE(first, box_first + 1);
    EXPECT_LE(last, box_last);
    EXPECT_GE(last, box_last - 1);
}

class GoodFontTest : public testing::TestWithParam<std::string> {
   protected:
    static void SetUpTestSuite() { init_allegro_in_memory(); }

    // The label `number` as the program paints it, on a black button.
    static PixelBox painted_label(const ALLEGRO_FONT* font, int number) {
        ALLEGRO_BITMAP* const canvas = al_create_bitmap(300 + 2 * margin, 50 + 2 * margin);
        al_set_target_bitmap(canvas);
        al_clear_to_color(al_map_rgb(0, 0, 0));
        const CBUTTON button{margin, margin, 300, 50};
        draw_cbutton(&button, al_map_rgb(0, 0, 0), number, font);
        PixelBox box;
        for (int y = 0; y < 50 + 2 * margin; ++y) {
            for (int x = 0; x < 300 + 2 * margin; ++x) {
                // The outline is 2 px thick, centred on the button's edges.
                const bool outline =
                    (x >= margin - 1 && x <= margin + 300 &&
                     (std::abs(y - margin) <= 1 || std::abs(y - margin - 50) <= 1)) ||
                    (y >= margin - 1 && y <= margin + 50 &&
                     (std::abs(x - margin) <= 1 || std::abs(x - margin - 300) <= 1));
                unsigned char r, g, b;
                al_unmap_rgb(al_get_pixel(canvas, x, y), &r, &g, &b);
                if (outline || (r | g | b) == 0) continue;
                box.left = std::min(box.left, x - margin);
                box.right = std::max(box.right, x - margin);
                box.top = std::min(box.top, y - margin);
                box.bottom = std::max(box.bottom, y - margin);
            }
        }
        al_destroy_bitmap(canvas);
        return box;
    }
};

// Each label's ink lies where the check says it will, taken from the same bytes, as Allegro
// paints it from the file; a label centred on a button of even width starts on a whole
// pixel, as Allegro halves the text's width in whole pixels.
TEST_P(GoodFontTest, IsTakenAndMeasuredAsAllegroPaintsIt) {
    const std::string& path = GetParam();
    const std::string file = read_file(path);
    FontCheck all;
    EXPECT_NE(load_checked_font(bytes_of(file), path.c_str(), labels, all).get(), nullptr);
    ASSERT_EQ(all.fault, FontFault::none) << described(all);
    EXPECT_EQ(described(all), "");

    ALLEGRO_FONT* const font = al_load_ttf_font(path.c_str(), labels.size, 0);
    ASSERT_NE(font, nullptr);
    for (int n = labels.first_number; n <= labels.last_number; ++n) {
        SCOPED_TRACE("label " + std::to_string(n));
        FontCheck one;
        load_checked_font(bytes_of(file), path.c_str(), {labels.size, 300, 50, n, n}, one);
        ASSERT_EQ(one.fault, FontFault::none);
        const PixelBox painted = painted_label(font, n);
        expect_within(painted.left, painted.right, one.ink.left, one.ink.right);
        expect_within(painted.top, painted.bottom, one.ink.top, one.ink.bottom);
        EXPECT_EQ(one.ink.left, std::floor(one.ink.left));
        EXPECT_LE(all.ink.left, one.ink.left);
        EXPECT_GE(all.ink.right, one.ink.right);
        EXPECT_LE(all.ink.top, one.ink.top);
        EXPECT_GE(all.ink.bottom, one.ink.bottom);
    }
    al_destroy_font(font);
}

// The build's label font, its family from the same package, and a made font with kerning
// between label characters. (The made one whose labels reach their buttons' edges cannot
// be told from the outline there.)
std::vector<std::string> good_fonts() {
    std::vector<std::string> fonts = {
        LABEL_FONT_PATH, DEJAVU_DIR "/DejaVuSans-Bold.ttf", DEJAVU_DIR "/DejaVuSansMono.ttf",
        DEJAVU_DIR "/DejaVuSerif.ttf", DEJAVU_DIR "/DejaVuSerif-Bold.ttf"};
#ifdef TEST_FONT_DIR
    fonts.push_back(TEST_FONT_DIR "/kerned.ttf");
#endif
    return fonts;
}

INSTANTIATE_TEST_SUITE_P(DejaVu, GoodFontTest, testing::ValuesIn(good_fonts()),
                         [](const auto& info) {
                             std::string name = info.index == 0
                                                    ? "verdana"
                                                    : info.param.substr(info.param.rfind('/') + 1);
                             name = name.substr(0, name.find('.'));
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

#ifdef TEST_FONT_DIR
// What the made kerned font is for: kerning that moves every label by more than the painted
// box's tolerance.
TEST(KernedFontTest, KerningMovesEveryLabelBySeveralPixels) {
    init_allegro_in_memory();
    ALLEGRO_FONT* const font = al_load_ttf_font(TEST_FONT_DIR "/kerned.ttf", labels.size, 0);
    ASSERT_NE(font, nullptr);
    for (int n = labels.first_number; n <= labels.last_number; ++n) {
        const std::string text = "Button #" + std::to_string(n);
        int unkerned = 0;
        for (const char c : text) unkerned += al_get_glyph_advance(font, c, ALLEGRO_NO_KERNING);
        EXPECT_GE(std::abs(al_get_text_width(font, text.c_str()) - unkerned), 6) << text;
    }
    al_destroy_font(font);
}

// Where the made fonts that reach their buttons' edges put their ink, all labels together.
class EdgeFontTest : public testing::TestWithParam<std::pair<const char*, InkBox>> {};

TEST_P(EdgeFontTest, ReachesTheEdgesItIsMadeFor) {
    init_allegro_in_memory();
    const auto& [file, ink] = GetParam();
    FontCheck check;
    const MemoryFont font = load_checked_font(
        bytes_of(read_file(std::string(TEST_FONT_DIR "/") + file)), file, labels, check);
    ASSERT_NE(font.get(), nullptr);
    ASSERT_EQ(check.fault, FontFault::none) << described(check);
    EXPECT_EQ(check.ink.left, ink.left);
    EXPECT_EQ(check.ink.top, ink.top);
    EXPECT_EQ(check.ink.right, ink.right);
    EXPECT_EQ(check.ink.bottom, ink.bottom);
}

INSTANTIATE_TEST_SUITE_P(Made, EdgeFontTest,
                         testing::Values(std::pair{"edges.ttf", InkBox{0, 0, 300, 50}},
                                         std::pair{"kerned-edges.ttf", InkBox{0, 19, 300, 31}}),
                         [](const auto& info) {
                             return std::string(info.index == 0 ? "edges" : "kerned_edges");
                         });
#endif

// Bytes that are no font, or no longer one: FreeType cannot open them, or they are not even
// the start of a TrueType file.
class NotAFontTest : public testing::TestWithParam<size_t> {};

TEST_P(NotAFontTest, IsRefused) {
    const std::string font = read_file(LABEL_FONT_PATH);
    ASSERT_FALSE(font.empty());
    const std::string text = font.substr(0, GetParam());
    const FontCheck check =
        check_font_data(reinterpret_cast<const unsigned char*>(text.data()), text.size(), labels);
    EXPECT_NE(check.fault, FontFault::none);
    EXPECT_NE(described(check), "");
}

// The first bytes of the label font, from none at all to most of it.
INSTANTIATE_TEST_SUITE_P(Truncated, NotAFontTest, testing::Values(0, 3, 12, 1000, 300000),
                         [](const auto& info) { return "first_" + std::to_string(info.param); });

}  // namespace
