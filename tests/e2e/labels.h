// What a label looks like in a capture: the box of pixels inside a button that differ from
// its fill, and which pixels those are.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "capture.h"
#include "expected.h"

struct LabelInk {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    std::vector<bool> ink;  // row by row over the button's inner area
};

constexpr int inner = 3;  // clear of the 2 px outline
constexpr int inner_w = 300 - 2 * inner;
constexpr int inner_h = 50 - 2 * inner;

template <typename PixelAt>
LabelInk label_ink(PixelAt at, xdrive::Rgb fill) {
    LabelInk l;
    for (int y = 0; y < inner_h; ++y) {
        for (int x = 0; x < inner_w; ++x) {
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

// The labels in Allegro's built-in 8 px font: ink centred on each visible button, about as
// wide as its text.
inline void expect_builtin_font_labels(const xdrive::Image& shot) {
    ASSERT_FALSE(shot.empty());
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE("button " + std::to_string(i));
        const LabelInk got = label_ink(
            [&](int x, int y) { return shot.at(50 * i + x, 50 * i + y); }, xdrive::grey(greys[i]));
        ASSERT_GE(got.right, 0) << "no label";
        const int chars = static_cast<int>(std::string("Button #").size() + 1);
        EXPECT_NEAR(got.right - got.left + 1, 8 * chars, 8);
        EXPECT_NEAR((got.left + got.right + 1) / 2.0, 150 - inner, 4);
        EXPECT_NEAR((got.top + got.bottom + 1) / 2.0, 25 - inner, 4);
    }
}
