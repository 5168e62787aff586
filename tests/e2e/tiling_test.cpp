// Tiling window managers that give the window their tile's size as it maps, before the
// program listens for resizes (i3 with floating turned off for it, herbstluftwm): from the
// first frame the picture is at the top-left with the tint beyond, and a press names the
// buttons painted under it, also after the manager moves the window under a still pointer.
#include <algorithm>

#include "managed_test.h"
#include "resized_window.h"
#include "window_manager.h"

namespace {

using xdrive::AppWindow;

struct Tiling {
    ManagerSetup manager;
    // A command of the manager's own that moves the window's left edge, with its frame's
    // border grown.
    std::vector<std::string> move_left_edge;
};

void PrintTo(const Tiling& t, std::ostream* os) {
    *os << t.manager.name;
}

class TilingTest : public ManagedTest<ResizeTest>, public testing::WithParamInterface<Tiling> {
   protected:
    void SetUp() override {
        ResizeTest::SetUp();
        if (HasFatalFailure()) return;
        // The picture to judge by, from a run at its own size before the manager comes.
        const AppWindow* own_size = launch_with_picture();
        ASSERT_TRUE(own_size != nullptr && !picture_.empty());
        xdrive::request_close(*own_size);
        ASSERT_EQ(program().wait_exit(), 0);
        run_.reset();

        start_manager(GetParam().manager);
    }
};

// With the frame timer held stopped, the first frame is the only one painted unless a
// resize asks for another: it must be right at the size the manager gave.
TEST_P(TilingTest, FromTheFirstFrameItShowsAndReportsAsAtTheTilesSize) {
    RunOptions options;
    options.fault = "al_start_timer";
    const AppWindow* start = launch_ready(options);
    ASSERT_NE(start, nullptr);
    Departure last;
    const auto w = wait_shown_resized(*start, picture_, last);
    ASSERT_TRUE(w && (w->width != picture_width || w->height != picture_height))
        << GetParam().manager.name << " kept the window at its own size";
    ASSERT_TRUE(last.none()) << last;
    RecordProperty("size", std::to_string(w->width) + " x " + std::to_string(w->height));
    expect_presses_report_what_is_painted(*w);
    xdrive::request_close(*w);
    EXPECT_EQ(program().wait_exit(), 0);
    EXPECT_EQ(program().error_text(), "");
}

// The pointer rests in the window; the manager moves the window's left edge under it, and
// the X server sends no motion. The press is tested where the pointer now is.
TEST_P(TilingTest, APressAfterTheWindowMovedUnderAStillPointerNamesTheButtonsUnderIt) {
    const AppWindow* start = launch_ready();
    ASSERT_NE(start, nullptr);
    // Near the right edge of the third stair, which the move takes the pointer off, and low
    // enough that the pointer stays in the window when the manager moves its top down too.
    constexpr CBUTTON third = stair_button(2);
    constexpr int rest_x = third.x + third.w - 30;
    constexpr int rest_y = std::max(third.y + 10, 60);
    xdrive::click(*start, rest_x, rest_y);
    ASSERT_TRUE(same_lines(lines_at(rest_x, rest_y), read_press_report()));

    std::string error;
    ASSERT_EQ(run_on(display_, GetParam().move_left_edge, &error), 0) << error;
    std::optional<AppWindow> moved;
    ASSERT_TRUE(xdrive::wait_until([&] {
        moved = xdrive::regain(*start);
        return moved && moved->left != start->left;
    })) << "the window did not move";
    const int x = rest_x - (moved->left - start->left);
    const int y = rest_y - (moved->top - start->top);
    ASSERT_TRUE(x >= 0 && y >= 0 && x < moved->width && y < moved->height)
        << "the move took the pointer out of the window, to (" << x << ", " << y << ")";
    ASSERT_NE(lines_at(x, y), lines_at(rest_x, rest_y)) << "a move that changes nothing";
    SCOPED_TRACE("the pointer now at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
    xdrive::click_in_place(*moved);
    EXPECT_TRUE(same_lines(lines_at(x, y), read_press_report()));
    xdrive::request_close(*moved);
    EXPECT_EQ(program().wait_exit(), 0);
}

// i3 floats a window whose size hints allow one size only, unless told not to; its
// configuration file must begin with that first line.
const Tiling i3{{"I3",
                 "i3",
                 "i3-wm",
                 {"-c", "{home}/config"},
                 "config",
                 "# i3 config file (v4)\n"
                 "font fixed\n"
                 "for_window [title=\"buttons\"] floating disable\n"},
                {"i3-msg", "-q", "border pixel 42"}};

// Its own default settings float such a window; these tile it and give it the focus.
const Tiling herbstluftwm{{"Herbstluftwm",
                           "herbstluftwm",
                           "herbstluftwm",
                           {"--autostart", "{home}/autostart"},
                           "autostart",
                           "#!/bin/sh\n"
                           "herbstclient rule focus=on\n",
                           true},
                          {"herbstclient", "attr", "theme.border_width", "42"}};

INSTANTIATE_TEST_SUITE_P(Managers, TilingTest, testing::Values(i3, herbstluftwm),
                         [](const auto& info) { return std::string(info.param.manager.name); });

}  // namespace
