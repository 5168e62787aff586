// The one test that holds src/layout.h to the demo's own layout; every other test follows
// whatever the layout says, so a learner who changes it sees this one fail, and why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "layout_points.h"

namespace {

std::string text_of(const CBUTTON& b) {
    return "(" + std::to_string(b.x) + ", " + std::to_string(b.y) + ") " + std::to_string(b.w) +
           " x " + std::to_string(b.h);
}

std::string text_of(const std::vector<int>& numbers) {
    std::string text;
    for (const int n : numbers) text += (text.empty() ? "" : ", ") + std::to_string(n);
    return "{" + text + "}";
}

struct DemoPoint {
    int x;
    int y;
    std::vector<int> buttons;  // numbered from 1, as printed
};

// Ten 300 x 50 stairs stepping 50 px from the top-left, over one 800 x 600 button.
TEST(DemoLayout, IsTenStairsOverTheWholeWindowAndItsPointsHitTheirButtons) {
    std::vector<CBUTTON> demo;
    for (int i = 0; i < 10; ++i) demo.push_back({50 * i, 50 * i, 300, 50});
    demo.push_back({0, 0, 800, 600});
    const DemoPoint points[] = {
        {10, 10, {1, 11}},
        {400, 300, {7, 11}},
        {700, 20, {11}},
        {799, 599, {11}},
    };

    std::string differs;
    const auto note = [&](const std::string& what) { differs += "\n  " + what; };
    if (window_width != 800 || window_height != 600) {
        note("the window is " + std::to_string(window_width) + " x " +
             std::to_string(window_height) + ", the demo's 800 x 600");
    }
    if (total_button_count != static_cast<int>(demo.size())) {
        note(std::to_string(total_button_count) + " buttons (" + std::to_string(stair_count) +
             " stairs), the demo has 11 (10 stairs)");
    }
    for (int i = 0; i < std::min<int>(total_button_count, static_cast<int>(demo.size())); ++i) {
        const CBUTTON got = layout_button(i);
        const CBUTTON& want = demo[static_cast<std::size_t>(i)];
        if (got.x != want.x || got.y != want.y || got.w != want.w || got.h != want.h) {
            note("button " + std::to_string(i) + " is " + text_of(got) + ", the demo's " +
                 text_of(want));
        }
    }
    for (const DemoPoint& p : points) {
        const std::vector<int> got = layout_points::buttons_at(p.x, p.y);
        if (got != p.buttons) {
            note("(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") hits buttons " +
                 text_of(got) + ", in the demo " + text_of(p.buttons));
        }
    }
    EXPECT_TRUE(differs.empty()) << "the layout in src/layout.h is not the demo's; every other "
                                    "test follows it, this one pins the demo's:"
                                 << differs;
}

}  // namespace
