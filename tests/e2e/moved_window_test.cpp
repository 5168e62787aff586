// A window that another client moves while the pointer rests in it, as `xdotool windowmove`
// does: the X server sends no motion, and a press must still be tested where it happened.
#include "window_test.h"

namespace {

struct Move {
    int rest_x;  // where the pointer rests, in the window before the move
    int rest_y;
    int right;  // how far the window moves
    int down;
};

// Each from where the one before left the window, and each puts the pointer over other
// buttons than it rested on.
constexpr Move moves[] = {
    {360, 60, 40, 0},   // onto button 1
    {320, 60, -40, 0},  // off it again
    {20, 80, 0, 40},    // up onto button 0
    {20, 40, 10, -40},  // down off it again
};

TEST_F(WindowTest, APressAfterTheWindowMovedUnderAStillPointerNamesTheButtonsUnderIt) {
    const xdrive::AppWindow* start = launch_ready();
    ASSERT_NE(start, nullptr);
    xdrive::AppWindow w = *start;
    for (const Move& m : moves) {
        SCOPED_TRACE("resting at (" + std::to_string(m.rest_x) + ", " + std::to_string(m.rest_y) +
                     "), the window moved by (" + std::to_string(m.right) + ", " +
                     std::to_string(m.down) + ")");
        xdrive::click(w, m.rest_x, m.rest_y);
        ASSERT_EQ(read_press_report(), lines_at(m.rest_x, m.rest_y));
        xdrive::move_window(w, w.left + m.right, w.top + m.down);
        std::optional<xdrive::AppWindow> moved;
        ASSERT_TRUE(xdrive::wait_until([&] {
            moved = xdrive::regain(w);
            return moved && moved->left == w.left + m.right && moved->top == w.top + m.down;
        })) << "the server did not move the window";
        w = *moved;
        const int x = m.rest_x - m.right;
        const int y = m.rest_y - m.down;
        ASSERT_NE(lines_at(x, y), lines_at(m.rest_x, m.rest_y));
        xdrive::click_in_place(w);
        EXPECT_EQ(read_press_report(), lines_at(x, y));
    }
}

}  // namespace
