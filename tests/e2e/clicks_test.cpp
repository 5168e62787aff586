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

const Point& on_first = on_first_stair;
const Point& on_last = on_last_stair;

TEST_F(WindowTest, EveryButtonUnderAPressReportsInAscendingOrder) {
    const xdrive::AppWindow* w = launch_ready();
    ASSERT_NE(w, nullptr);
    for (const Point& p : press_points()) {
        click(*w, p.x, p.y);
        expect_report_of(p);
    }
}

TEST_F(WindowTest, RightAndMiddlePressesReportLikeLeftOnes) {
    const xdrive::AppWindow* w = launch_ready();
    ASSERT_NE(w, nullptr);
    for (unsigned button : {left_button, right_button, middle_button}) {
        SCOPED_TRACE("mouse button " + std::to_string(button));
        click(*w, on_first.x, on_first.y, button);
        expect_report_of(on_first);
    }
}

TEST_F(WindowTest, ReleasesMotionAndWheelPrintNothing) {
    const xdrive::AppWindow* w = launch_ready();
    ASSERT_NE(w, nullptr);
    xdrive::press(*w, on_first.x, on_first.y);
    expect_report_of(on_first);

    // Drag down the window's diagonal across other buttons and release there, then scroll
    // (X buttons 4 and 5).
    for (int i = 0; i <= 40; ++i) {
        xdrive::move_to(*w, (window_width - 1) * i / 40, (window_height - 1) * i / 40);
    }
    xdrive::release(*w);
    click(*w, window_width / 2, window_height / 2, 4);
    click(*w, window_width / 2, window_height / 2, 5);
    xdrive::move_to(*w, window_width - 1, 0);

    // The next press's report comes first: nothing was printed in between.
    click(*w, on_last.x, on_last.y);
    expect_report_of(on_last);
}

TEST_F(WindowTest, ABurstOfPressesIsReportedWholeAndInOrder) {
    const xdrive::AppWindow* w = launch_ready();
    ASSERT_NE(w, nullptr);
    constexpr int burst = 300;
    ASSERT_NE(lines_at(on_first.x, on_first.y), lines_at(on_last.x, on_last.y))
        << "the two points report alike: a lost or swapped press would not show";
    std::vector<std::string> expected;
    for (int i = 0; i < burst; ++i) {
        // Alternate two points whose reports differ, so a lost or swapped press shows.
        const Point& p = i % 2 != 0 ? on_last : on_first;
        click(*w, p.x, p.y);
        for (const auto& line : lines_at(p.x, p.y)) expected.push_back(line);
    }
    EXPECT_TRUE(same_lines(expected, read_lines(expected.size())));
}

TEST_F(WindowTest, CommandLineArgumentsChangeNothing) {
    RunOptions options;
    options.args = {"--help", "-v", "verdana.ttf", "x"};
    const xdrive::AppWindow* w = launch_ready(options);
    ASSERT_NE(w, nullptr);
    click(*w, on_last.x, on_last.y);
    expect_report_of(on_last);
    xdrive::tap_key(*w, XK_Escape);
    EXPECT_EQ(program().wait_exit(), 0);
    EXPECT_EQ(program().take_output(), "");
    EXPECT_EQ(program().error_text(), "");
}

}  // namespace
