// A window that another client moves while the pointer rests in it, as `xdotool windowmove`
// does, with no window manager (the server moves it) and under fluxbox (which moves its
// frame and tells the window so): the X server sends no motion, and a press must still be
// tested where it happened.
#include <allegro5/allegro.h>

#include <algorithm>

#include "managed_test.h"

namespace {

// How the pointer comes to rest before the window moves.
enum class Rest {
    pressed,  // a press there, which also tells the program the pointer's place
    moved,    // motion alone, in a batch of its own: no press follows until after the move
};

struct Move {
    int rest_x;  // where the pointer rests, in the window before the move
    int rest_y;
    Rest rest;
    int right;  // how far the window is asked to move
    int down;
};

constexpr CBUTTON first = stair_button(0);
constexpr CBUTTON second = stair_button(1);
constexpr int second_middle = second.y + second.h / 2 + 5;

// Each from where the one before left the window, and each puts the pointer over other
// buttons than it rested on, also where a window manager moves the window a little more.
// Motion alone starts elsewhere than the pointer is, or none would come.
constexpr Move moves[] = {
    {second.x + second.w + 10, second_middle, Rest::pressed, 40, 0},      // onto the second stair
    {second.x + second.w - 30, second_middle, Rest::pressed, -40, 0},     // off it again
    {first.x + 20, first.y + first.h + 30, Rest::pressed, 0, 40},         // up onto the first stair
    {first.x + 20, first.y + first.h - 10, Rest::pressed, 10, -40},       // down off it again
    {second.x + second.w + 10, second_middle + 10, Rest::moved, 40, 0},   // onto the second stair
    {second.x + second.w - 20, second_middle + 10, Rest::moved, -40, 0},  // off it again
};

const std::string motion = probe::traced_event(ALLEGRO_EVENT_MOUSE_AXES);

// Whether the program took a motion at or after the trace's line `from` and painted a frame
// after the last one: the batch that motion came in has ended.
bool batch_ended_after_motion(const std::vector<probe::TraceLine>& trace, std::size_t from) {
    const auto last = std::find_if(trace.rbegin(), trace.rend(),
                                   [](const probe::TraceLine& t) { return t.what == motion; });
    if (last == trace.rend() || static_cast<std::size_t>(trace.rend() - last) <= from) {
        return false;
    }
    return std::any_of(trace.rbegin(), last,
                       [](const probe::TraceLine& t) { return t.what == "flip"; });
}

struct Desktop {
    const char* name;
    bool fluxbox;
};

void PrintTo(const Desktop& d, std::ostream* os) {
    *os << d.name;
}

class MovedWindowTest : public ManagedTest<WindowTest>,
                        public testing::WithParamInterface<Desktop> {
   protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure() || !GetParam().fluxbox) return;
        ManagerSetup setup{"Fluxbox", "fluxbox", "fluxbox", {}};
        setup.without_helpers = true;
        start_manager(setup);
    }
};

TEST_P(MovedWindowTest, APressAfterTheWindowMovedUnderAStillPointerNamesTheButtonsUnderIt) {
    RunOptions options;
    options.trace = true;
    const xdrive::AppWindow* start = launch_ready(options);
    ASSERT_NE(start, nullptr);
    xdrive::AppWindow w = *start;
    for (const Move& m : moves) {
        SCOPED_TRACE(std::string(m.rest == Rest::pressed ? "pressed" : "moved") + " to rest at (" +
                     std::to_string(m.rest_x) + ", " + std::to_string(m.rest_y) +
                     "), the window asked to move by (" + std::to_string(m.right) + ", " +
                     std::to_string(m.down) + ")");
        if (m.rest == Rest::pressed) {
            xdrive::click(w, m.rest_x, m.rest_y);
            ASSERT_TRUE(same_lines(lines_at(m.rest_x, m.rest_y), read_press_report()));
        } else {
            const std::size_t traced = run_->trace().size();
            xdrive::move_to(w, m.rest_x, m.rest_y);
            ASSERT_TRUE(xdrive::wait_until([&] {
                return batch_ended_after_motion(run_->trace(), traced);
            })) << "the program took no motion, or painted no frame after it";
        }
        xdrive::move_window(w, w.left + m.right, w.top + m.down);
        std::optional<xdrive::AppWindow> moved;
        ASSERT_TRUE(xdrive::wait_until([&] {
            moved = xdrive::regain(w);
            return moved && (moved->left != w.left || moved->top != w.top);
        })) << "the window did not move";
        const int x = m.rest_x - (moved->left - w.left);
        const int y = m.rest_y - (moved->top - w.top);
        w = *moved;
        SCOPED_TRACE("the pointer now at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
        ASSERT_TRUE(x >= 0 && y >= 0 && x < w.width && y < w.height)
            << "the move took the pointer out of the window";
        ASSERT_NE(lines_at(x, y), lines_at(m.rest_x, m.rest_y)) << "a move that changes nothing";
        xdrive::click_in_place(w);
        EXPECT_TRUE(same_lines(lines_at(x, y), read_press_report()));
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, MovedWindowTest,
                         testing::Values(Desktop{"NoWindowManager", false},
                                         Desktop{"Fluxbox", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
