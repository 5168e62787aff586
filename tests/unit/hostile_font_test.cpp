// The label font's check on the hostile fonts the build makes: each is refused for its own
// reason, and each is what it stands for.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "font_check.h"
#include "hostile_fonts.h"

namespace {

constexpr LabelSpace labels{-20, 300, 50, 0, 10};

class HostileFontTest : public testing::TestWithParam<HostileFont> {};

TEST_P(HostileFontTest, IsRefusedForItsOwnFault) {
    const HostileFont& f = GetParam();
    const std::string path = std::string(TEST_FONT_DIR "/") + f.file;
    const int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0) << path;
    const FontCheck check = check_label_font(fd, labels);
    close(fd);

    EXPECT_EQ(check.fault, f.fault);
    char text[200];
    describe_font_check(check, labels, text, sizeof text);
    EXPECT_NE(std::string(text).find(f.says), std::string::npos) << text;
    if (f.fault == FontFault::glyph_too_large) {
        EXPECT_GE(check.glyph_width, f.least_width);
        EXPECT_LE(check.glyph_width, f.most_width);
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, HostileFontTest, testing::ValuesIn(hostile_fonts),
                         [](const auto& info) { return hostile_font_name(info.param); });

}  // namespace
