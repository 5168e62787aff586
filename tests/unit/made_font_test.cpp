// The label font's check on the fonts the build makes, for the program's labels: each taken
// or refused as its entry says, for its own reason, and each standing where it is meant to,
// on a limit or beside it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "font/label_font.h"
#include "made_fonts.h"
#include "memory_canvas.h"
#include "program_labels.h"

namespace {

constexpr LabelSpace labels = program_labels;

std::vector<unsigned char> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void expect_in(const PixelRange& range, long pixels, const char* what) {
    // A range of 0 to 0 means the entry makes no claim about this size.
    if (range.least == 0 && range.most == 0) return;
    EXPECT_GE(pixels, range.least) << what;
    EXPECT_LE(pixels, range.most) << what;
}

class MadeFontTest : public testing::TestWithParam<MadeFont> {
   protected:
    static void SetUpTestSuite() { init_allegro_in_memory(); }
};

TEST_P(MadeFontTest, IsDecidedForItsOwnReason) {
    const MadeFont& f = GetParam();
    if (f.sized_for_the_demo && !layout_is_the_demos()) GTEST_SKIP() << made_for_the_demo(f.file);
    std::vector<unsigned char> bytes = read_bytes(std::string(TEST_FONT_DIR "/") + f.file);
    ASSERT_GT(bytes.size(), 0u) << f.file;

    FontCheck check;
    const MemoryFont font = load_checked_font(std::move(bytes), f.file, labels, check);
    EXPECT_EQ(check.fault, f.fault);
    EXPECT_EQ(font.get() != nullptr, f.fault == FontFault::none);
    char text[240];
    describe_font_check(check, labels, text, sizeof text);
    if (f.fault == FontFault::none) {
        EXPECT_STREQ(text, "");
    } else {
        EXPECT_NE(std::string(text).find(f.says), std::string::npos) << text;
    }
    expect_in(f.width, check.glyph_width, "width");
    expect_in(f.height, check.glyph_height, "height");
}

INSTANTIATE_TEST_SUITE_P(Fonts, MadeFontTest, testing::ValuesIn(made_fonts),
                         [](const auto& info) { return made_font_name(info.param); });

}  // namespace
