// The label font's check on fonts it must take, against what Allegro draws with them, and
// on files that are no fonts at all.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cbutton_draw.h"
#include "font_check.h"
#include "memory_canvas.h"

namespace {

constexpr LabelSpace labels{-20, 300, 50, 0, 10};

// A file open for reading, closed at the end of the scope.
struct OpenFile {
    explicit OpenFile(const std::string& path) : fd(open(path.c_str(), O_RDONLY)) {}
    ~OpenFile() {
        if (fd >= 0) close(fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd;
};

FontCheck check_file(const std::string& path, const LabelSpace& space = labels) {
    const OpenFile file(path);
    EXPECT_GE(file.fd, 0) << path;
    return check_label_font(file.fd, space);
}

std::string described(const FontCheck& check) {
    char text[200];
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
    static void SetUpTestSuite() {
        init_allegro_in_memory();
        if (HasFatalFailure()) return;
    }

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

// Each label's ink lies where the check says it will, and the line height is Allegro's own.
TEST_P(GoodFontTest, IsTakenAndMeasuredAsAllegroPaintsIt) {
    const std::string& path = GetParam();
    const FontCheck all = check_file(path);
    ASSERT_EQ(all.fault, FontFault::none) << described(all);
    EXPECT_EQ(described(all), "");

    ALLEGRO_FONT* const font = al_load_ttf_font(path.c_str(), labels.size, 0);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(all.line_height, al_get_font_line_height(font));
    for (int n = labels.first_number; n <= labels.last_number; ++n) {
        SCOPED_TRACE("label " + std::to_string(n));
        const FontCheck one = check_file(path, {labels.size, 300, 50, n, n});
        ASSERT_EQ(one.fault, FontFault::none);
        const PixelBox painted = painted_label(font, n);
        expect_within(painted.left, painted.right, one.ink.left, one.ink.right);
        expect_within(painted.top, painted.bottom, one.ink.top, one.ink.bottom);
        EXPECT_LE(all.ink.left, one.ink.left);
        EXPECT_GE(all.ink.right, one.ink.right);
    }
    al_destroy_font(font);
}

// The build's label font, its family from the same package, and a copy of it with kerning
// between label characters when the test fonts are made.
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

// Files that are no font, or no longer one: FreeType cannot open them or cannot load a
// label glyph from them.
class NotAFontTest : public testing::TestWithParam<size_t> {};

TEST_P(NotAFontTest, IsRefused) {
    std::ifstream in(LABEL_FONT_PATH, std::ios::binary);
    const std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(font.empty());
    std::string path = (std::filesystem::temp_directory_path() / "font-check-XXXXXX").string();
    const int fd = mkstemp(path.data());
    ASSERT_GE(fd, 0);
    const std::string text = font.substr(0, GetParam());
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    const FontCheck check = check_label_font(fd, labels);
    close(fd);
    unlink(path.c_str());
    EXPECT_NE(check.fault, FontFault::none);
    EXPECT_NE(described(check), "");
}

// The first bytes of the label font, from none at all to most of it.
INSTANTIATE_TEST_SUITE_P(Truncated, NotAFontTest, testing::Values(0, 12, 1000, 300000),
                         [](const auto& info) { return "first_" + std::to_string(info.param); });

}  // namespace
