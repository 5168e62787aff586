// Label placement: centred on the button in unrounded floats.
#include <gtest/gtest.h>

#include "cbutton.h"

namespace {

// Each row holds a button, a font's line height and the position place_cbutton_label must return:
// x at the button's middle, y half a line height above its middle. For the button at 450, 450 that
// is 450 + 150 = 600 and 450 + 25 - 12 = 463.
struct LabelCase {
    CBUTTON button;
    int line_height;
    float x;
    float y;
};

void PrintTo(const LabelCase& c, std::ostream* os) {
    *os << "{" << c.button.x << ", " << c.button.y << ", " << c.button.w << ", " << c.button.h
        << "} with line height " << c.line_height;
}

class LabelTest : public testing::TestWithParam<LabelCase> {};

TEST_P(LabelTest, CentresTheTextLineWithoutRounding) {
    const LabelCase& c = GetParam();
    const CBUTTON_LABEL_POS pos = place_cbutton_label(&c.button, c.line_height);
    // The tolerance is a few float steps, far below the half pixel that rounding would lose.
    EXPECT_FLOAT_EQ(pos.x, c.x);
    EXPECT_FLOAT_EQ(pos.y, c.y);
}

// Height 51 with line height 24 gives 25.5 - 12 = 13.5, which integer halving would miss.
INSTANTIATE_TEST_SUITE_P(
    Positions, LabelTest,
    testing::Values(LabelCase{{0, 0, 300, 50}, 24, 150.0f, 13.0f},
                    LabelCase{{0, 0, 301, 50}, 24, 150.5f, 13.0f},  // odd width
                    LabelCase{{0, 0, 300, 51}, 24, 150.0f, 13.5f},  // parities differ
                    LabelCase{{0, 0, 300, 51}, 25, 150.0f, 13.0f},  // parities agree
                    LabelCase{{0, 0, 300, 50}, 25, 150.0f, 12.5f},  // halved in floats
                    LabelCase{{450, 450, 300, 50}, 24, 600.0f, 463.0f},
                    LabelCase{{0, 0, 800, 600}, 23, 400.0f, 288.5f}));

}  // namespace
