// The label font's bytes without their hinting: FreeType draws every label glyph of the
// fonts the program may be given where it draws the same font told not to hint (within a
// pixel: hinting or not, it scales a font that asks for it to whole pixels to the em), and
// bytes cut short anywhere are changed only within themselves.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "font/unhinted.h"

namespace {

std::vector<unsigned char> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Rendered {
    int left, top;
    int width, rows;
    long advance;
};

Rendered render(FT_Face face, char c, FT_Int32 flags) {
    EXPECT_EQ(FT_Load_Char(face, static_cast<unsigned char>(c), flags | FT_LOAD_RENDER), 0);
    const FT_GlyphSlot s = face->glyph;
    return {s->bitmap_left, s->bitmap_top, static_cast<int>(s->bitmap.width),
            static_cast<int>(s->bitmap.rows), s->advance.x};
}

FT_Face open_at_label_size(FT_Library library, const std::vector<unsigned char>& bytes) {
    FT_Face face = nullptr;
    EXPECT_EQ(
        FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face), 0);
    if (face == nullptr) return nullptr;
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
    request.height = 20 * 64;
    EXPECT_EQ(FT_Request_Size(face, &request), 0);
    return face;
}

class UnhintedTest : public testing::TestWithParam<std::string> {};

TEST_P(UnhintedTest, IsDrawnAsTheFontUnhinted) {
    const std::vector<unsigned char> original = read_bytes(GetParam());
    ASSERT_FALSE(original.empty());
    std::vector<unsigned char> dropped = original;
    drop_hinting(dropped.data(), dropped.size());
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face plain = open_at_label_size(library, original);
    FT_Face unhinted = open_at_label_size(library, dropped);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(unhinted, nullptr);
    for (const char c : std::string("Button #0123456789")) {
        SCOPED_TRACE(std::string("glyph '") + c + "'");
        const Rendered want = render(plain, c, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING);
        const Rendered got = render(unhinted, c, FT_LOAD_NO_BITMAP);
        EXPECT_NEAR(got.left, want.left, 1);
        EXPECT_NEAR(got.top, want.top, 1);
        EXPECT_NEAR(got.width, want.width, 1);
        EXPECT_NEAR(got.rows, want.rows, 1);
        // A whole pixel, from the font's table of them (hdmx) if it has one.
        EXPECT_EQ(got.advance % 64, 0);
        EXPECT_NEAR(got.advance, want.advance, 64);
    }
    FT_Done_FreeType(library);
}

// The build's label font and its family: each with its own hinting programs.
INSTANTIATE_TEST_SUITE_P(DejaVu, UnhintedTest,
                         testing::Values(LABEL_FONT_PATH, DEJAVU_DIR "/DejaVuSans-Bold.ttf",
                                         DEJAVU_DIR "/DejaVuSansMono.ttf",
                                         DEJAVU_DIR "/DejaVuSerif.ttf"),
                         [](const auto& info) {
                             std::string name = info.param.substr(info.param.rfind('/') + 1);
                             name = name.substr(0, name.find('.'));
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

// Offsets and counts that point past the end, in every table the change reads: under the
// sanitizers, a byte read or written outside is a failure.
TEST(UnhintedCutShort, ChangesNothingOutsideTheBytes) {
    const std::vector<unsigned char> font = read_bytes(LABEL_FONT_PATH);
    ASSERT_FALSE(font.empty());
    for (std::size_t length = 0; length < font.size(); length += 1 + length / 8) {
        std::vector<unsigned char> cut(font.begin(), font.begin() + static_cast<long>(length));
        cut.shrink_to_fit();
        drop_hinting(cut.data(), cut.size());
        EXPECT_TRUE(std::equal(cut.begin(), cut.begin() + std::min<std::size_t>(cut.size(), 12),
                               font.begin()))
            << length;
    }
}

}  // namespace
