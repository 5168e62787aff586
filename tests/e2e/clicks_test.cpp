// Mouse presses on the real window: which buttons report, in what order, and what stays
// silent.
#include <X11/keysym.h>

#include "expected.h"
#include "window_test.h"

namespace {

using xdrive::click;
using xdrive::left_button;
using xdrive::middle_button;
using xdrive::right_button;

TEST_F(WindowTest, EveryButtonUnderAPressReportsInAscendingOrder) {
    const xdrive::AppWindow* w = launch_ready();
    ASSERT_NE(w, nullptr);
    for (const Press& p : presses) {
        SCOPED_TRACE("press at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")");
        click(*w, p.x, p.y);
        EXPECT_EQ(read_press_report(), lines_for(p.reports));
    }
}

TEST_F(WindowTest, RightAndMiddlePressesReportLikeLeftOnes) {
    const xdrive::AppWindow* w = launch_ready();
    ASSERT_NE(w, nullptr);
    for (unsigned button : {left_button, right_button, middle_button}) {
        SCOPED_TRACE("mouse button " + std::to_string(button));
        click(*w, 10, 10, button);
        EXPECT_EQ(read_press_report(), lines_for({1, 11}));
    }
}

TEST_F(WindowTest, ReleasesMotionAndWheelPrintNothing) {
    const xdrive::AppWindow* w = launch_ready();
    ASSERT_NE(w, nullptr);
    xdrive::press(*w, 10, 10);
    EXPECT_EQ(read_press_report(), lines_for({1, 11}));

    // Drag across other buttons and release there, then scroll (X buttons 4 and 5).
    for (int i = 0; i <= 40; ++i) xdrive::move_to(*w, 10 + 10 * i, 10 + 10 * i);
    xdrive::release(*w);
    click(*w, 400, 300, 4);
    click(*w, 400, 300, 5);
    xdrive::move_to(*w, 799, 0);

    // The next press's report comes first: nothing was printed in between.
    click(*w, 700, 20);
    EXPECT_EQ(read_press_report(), lines_for({11}));
}

TEST_F(WindowTest, ABurstOfPressesIsReportedWholeAndInOrder) {
    const xdrive::AppWindow* w = launch_ready();
    ASSERT_NE(w, nullptr);
    constexpr int burst = 300;
    std::vector<std::string> expected;
    for (int i = 0; i < burst; ++i) {
        // Alternate two points whose reports differ, so a lost or swapped press shows.
        const bool odd = i % 2 != 0;
        click(*w, odd ? 400 : 10, odd ? 300 : 10);
        for (const auto& line : lines_for({odd ? 7 : 1, 11})) expected.push_back(line);
    }
    EXPECT_EQ(read_lines(expected.size()), expected);
}

TEST_F(WindowTest, CommandLineArgumentsChangeNothing) {
    RunOptions options;
    options.args = {"--help", "-v", "verdana.ttf", "x"};
    const xdrive::AppWindow* w = launch_ready(options);
    ASSERT_NE(w, nullptr);
    click(*w, 400, 300);
    EXPECT_EQ(read_press_report(), lines_for({7, 11}));
    xdrive::tap_key(*w, XK_Escape);
    EXPECT_EQ(program().wait_exit(), 0);
    EXPECT_EQ(program().take_output(), "");
    EXPECT_EQ(program().error_text(), "");
}

}  // namespace
