// The label font's check on fonts it must take, each label against what Allegro paints with
// them on its own button, and on bytes that are no font at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "cbutton_draw.h"
#include "font/label_fit.h"
#include "font/label_font.h"
#include "memory_canvas.h"
#include "program_labels.h"
#ifdef TEST_FONT_DIR
#include "made_fonts.h"
#endif

namespace {

constexpr LabelSpace labels = program_labels;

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

// The pixel box of what draw_cbutton paints inside a button's outline, from the button's
// top-left corner.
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

// Whether (x, y) lies on the 2 px outline centred on the edges of `b`.
bool on_outline(const CBUTTON& b, int x, int y) {
    const bool across = x >= b.x - 1 && x <= b.x + b.w;
    const bool down = y >= b.y - 1 && y <= b.y + b.h;
    return (across && (std::abs(y - b.y) <= 1 || std::abs(y - b.y - b.h) <= 1)) ||
           (down && (std::abs(x - b.x) <= 1 || std::abs(x - b.x - b.w) <= 1));
}

class GoodFontTest : public testing::TestWithParam<std::string> {
   protected:
    static void SetUpTestSuite() { init_allegro_in_memory(); }

    // The label `number` as the program paints it on a black button of `size`'s size, on a
    // canvas with room around the button.
    static PixelBox painted_label(const ALLEGRO_FONT* font, const CBUTTON& size, int number) {
        const CBUTTON button{margin, margin, size.w, size.h};
        const int width = size.w + 2 * margin;
        const int height = size.h + 2 * margin;
        ALLEGRO_BITMAP* const canvas = al_create_bitmap(width, height);
        al_set_target_bitmap(canvas);
        al_clear_to_color(al_map_rgb(0, 0, 0));
        draw_cbutton(&button, al_map_rgb(0, 0, 0), number, font);
        ALLEGRO_LOCKED_REGION* const pixels =
            al_lock_bitmap(canvas, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
        PixelBox box;
        for (int y = 0; y < height; ++y) {
            const auto* const row = static_cast<const unsigned char*>(pixels->data) +
                                    static_cast<long>(y) * pixels->pitch;
            for (int x = 0; x < width; ++x) {
                const unsigned char* const p = row + 4 * x;  // red, green, blue, alpha
                if (on_outline(button, x, y) || (p[0] | p[1] | p[2]) == 0) continue;
                box.left = std::min(box.left, x - margin);
                box.right = std::max(box.right, x - margin);
                box.top = std::min(box.top, y - margin);
                box.bottom = std::max(box.bottom, y - margin);
            }
        }
        al_unlock_bitmap(canvas);
        al_destroy_bitmap(canvas);
        return box;
    }
};

// Each label's ink lies where the check says it will on its own button, measured on the
// font the check loaded from its bytes, as Allegro paints it with that font; a label centred
// on a button of even width starts on a whole pixel, as Allegro halves the text's width in
// whole pixels.
TEST_P(GoodFontTest, IsTakenAndMeasuredAsAllegroPaintsIt) {
    const std::string& path = GetParam();
    const std::string file = read_file(path);
    FontCheck check;
    const MemoryFont checked = load_checked_font(bytes_of(file), path.c_str(), labels, check);
    ASSERT_NE(checked.get(), nullptr) << described(check);
    EXPECT_EQ(check.fault, FontFault::none);
    EXPECT_EQ(described(check), "");

    for (int n = 0; n < labels.count; ++n) {
        SCOPED_TRACE("label " + std::to_string(n));
        const CBUTTON& button = labels.buttons[n];
        const InkBox ink = label_ink(checked.get(), button, n);
        const PixelBox painted = painted_label(checked.get(), button, n);
        expect_within(painted.left, painted.right, ink.left, ink.right);
        expect_within(painted.top, painted.bottom, ink.top, ink.bottom);
        EXPECT_EQ(ink.left, std::floor(ink.left));
    }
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
    for (int n = 0; n < labels.count; ++n) {
        const std::string text = "Button #" + std::to_string(n);
        int unkerned = 0;
        for (const char c : text) unkerned += al_get_glyph_advance(font, c, ALLEGRO_NO_KERNING);
        EXPECT_GE(std::abs(al_get_text_width(font, text.c_str()) - unkerned), 6) << text;
    }
    al_destroy_font(font);
}

// Where the made fonts whose labels reach their buttons' edges put each label's ink: every
// stair's label alike, and "Button #10" on the window.
struct EdgeFont {
    const char* file;
    InkBox stair;
    InkBox window;
};

void PrintTo(const EdgeFont& f, std::ostream* os) {
    *os << f.file;
}

class EdgeFontTest : public testing::TestWithParam<EdgeFont> {};

void expect_ink(const InkBox& got, const InkBox& want) {
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.top, want.top);
    EXPECT_EQ(got.right, want.right);
    EXPECT_EQ(got.bottom, want.bottom);
}

TEST_P(EdgeFontTest, ReachesTheEdgesItIsMadeFor) {
    init_allegro_in_memory();
    const EdgeFont& f = GetParam();
    if (!layout_is_the_demos()) GTEST_SKIP() << made_for_the_demo(f.file);
    FontCheck check;
    const MemoryFont font = load_checked_font(
        bytes_of(read_file(std::string(TEST_FONT_DIR "/") + f.file)), f.file, labels, check);
    ASSERT_NE(font.get(), nullptr) << described(check);
    for (int n = 0; n < labels.count; ++n) {
        SCOPED_TRACE("label " + std::to_string(n));
        expect_ink(label_ink(font.get(), labels.buttons[n], n),
                   n < stair_count ? f.stair : f.window);
    }
}

constexpr EdgeFont edge_fonts[] = {
    {"edges.ttf", {0, 0, 300, 50}, {235, 275, 565, 325}},
    {"kerned-edges.ttf", {0, 19, 300, 31}, {235, 294, 564, 306}},
    {"ten-fills-window.ttf", {0, 19, 300, 31}, {0, 294, 800, 306}},
};

INSTANTIATE_TEST_SUITE_P(Made, EdgeFontTest, testing::ValuesIn(edge_fonts),
                         [](const auto& info) { return made_font_name(info.param.file); });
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
