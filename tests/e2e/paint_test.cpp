// What the window shows, read back from the X server, and when frames are painted.

#include <X11/keysym.h>

#include <algorithm>
#include <iomanip>
#include <string>
#include <vector>

#include "capture.h"
#include "expected.h"
#include "labels.h"
#include "launch.h"
#include "window_test.h"

namespace {

using probe::TraceLine;
using xdrive::grey;
using xdrive::Image;
using xdrive::Rgb;

constexpr Rgb white{255, 255, 255};

int white_pixels(const Image& shot, int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) count += shot.at(x, y) == white;
    }
    return count;
}

TEST_F(WindowTest, ButtonsShowTheirGreysOutlinesAndLabels) {
    const xdrive::AppWindow* w = launch_ready();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->width, window_width);
    ASSERT_EQ(w->height, window_height);
    const Image shot = xdrive::capture(*w);
    ASSERT_FALSE(shot.empty());

    // Each pixel shows the grey of the first button under it, lower indices lying on top.
    const auto grey_at = [](int x, int y) {
        const std::vector<int> under = buttons_at(x, y);
        return grey(button_grey(under.empty() ? 0 : under.front() - 1));
    };
    for (const int i : labelled_buttons()) {
        SCOPED_TRACE("button " + std::to_string(i));
        const CBUTTON b = layout_button(i);
        // Interior, clear of the outline and the centred label.
        EXPECT_EQ(shot.at(b.x + 10, b.y + b.h / 2), grey(button_grey(i)));
        EXPECT_EQ(shot.at(b.x + b.w - 10, b.y + 10), grey(button_grey(i)));
        // The outline's left and top edges, whole as nothing lies over the button.
        EXPECT_EQ(shot.at(b.x, b.y + b.h / 2), white);
        EXPECT_EQ(shot.at(b.x + b.w / 2, b.y), white);
        // The label "Button #i" is white ink around the centre.
        const int cx = b.x + b.w / 2;
        const int cy = b.y + b.h / 2;
        EXPECT_GT(white_pixels(shot, cx - 60, cy - 13, cx + 60, cy + 13), 60);
    }

    // The full-window button shows where no staircase button covers it, with its right and
    // bottom edges.
    const Point& alone = on_window_button_alone;
    EXPECT_EQ(shot.at(alone.x, alone.y), grey_at(alone.x, alone.y));
    EXPECT_EQ(shot.at(window_width - 1, window_height / 2), white);
    EXPECT_EQ(shot.at(window_width / 2, window_height - 1), white);
    // Its label, centred on the window, shows only where no stair lies over the centre.
    const Point label{window_width / 2 - 60, window_height / 2 + 25};
    if (buttons_at(label.x, label.y).size() > 1) {
        EXPECT_EQ(shot.at(label.x, label.y), grey_at(label.x, label.y));
    }
}

// A window is handed over once it shows a frame, right or wrong, so that a wrong picture
// fails the checks above at once rather than every window test waiting for a right one.
TEST_F(WindowTest, AWrongPictureIsHandedOverForTheChecksToJudge) {
    RunOptions options;
    options.fault = "al_map_rgb";  // every colour one step darker
    const xdrive::AppWindow* w = launch_ready(options);
    ASSERT_NE(w, nullptr);
    const Image shot = xdrive::capture(*w);
    ASSERT_FALSE(shot.empty());
    const Point& alone = on_window_button_alone;
    EXPECT_EQ(shot.at(alone.x, alone.y), grey(button_grey(stair_count) - 1));
    // Black cannot be darker.
    EXPECT_EQ(shot.at(stair_button(0).x + 10, stair_button(0).y + stair_button(0).h / 2),
              grey(button_grey(0)));
}

// The periods, in seconds, of the timers the program made, from the probe's trace.
std::vector<double> timer_periods(const std::vector<TraceLine>& trace) {
    const std::string made = "create_timer ";
    std::vector<double> periods;
    for (const TraceLine& t : trace) {
        if (t.what.compare(0, made.size(), made) == 0) {
            periods.push_back(std::stod(t.what.substr(made.size())));
        }
    }
    return periods;
}

const std::string tick = probe::traced_event(ALLEGRO_EVENT_TIMER);
const std::string display_found = probe::traced_event(ALLEGRO_EVENT_DISPLAY_FOUND);

TEST_F(WindowTest, FramesFollowTheSixtyHertzTimerOnePerTickAtMost) {
    RunOptions options;
    options.trace = true;
    const xdrive::AppWindow* w = launch_ready(options);
    ASSERT_NE(w, nullptr);

    // Frames keep coming while nothing happens, each asked for by a tick of a timer of
    // one sixtieth of a second (in single precision), so never more than sixty a second.
    std::vector<TraceLine> trace;
    ASSERT_TRUE(xdrive::wait_until([&] {
        trace = run_->trace();
        return probe::count_traced(trace, "flip") >= 90;
    }));

    std::vector<std::int64_t> flips;
    int asks_since_flip = 1;  // the first frame is painted before any tick
    for (const TraceLine& t : trace) {
        // A tick asks for a frame, and so does a regained display.
        if (t.what == tick || t.what == display_found) ++asks_since_flip;
        if (t.what != "flip") continue;
        EXPECT_GE(asks_since_flip, 1) << "frame " << flips.size() << " that nothing asked for";
        asks_since_flip = 0;
        flips.push_back(t.ns);
    }
    const std::vector<double> periods = timer_periods(trace);
    ASSERT_EQ(periods.size(), 1u) << "timers made";
    // Every 1/60 s as a float has it (0.016666668 s), not as a double.
    EXPECT_EQ(periods[0], static_cast<double>(1.0f / 60.0f))
        << std::setprecision(17) << periods[0] << " s";
    // Reported, not asserted: the rate depends on the machine.
    const double seconds = (flips.back() - flips[1]) / 1e9;
    RecordProperty("frames_per_second", std::to_string((flips.size() - 2) / seconds));
}

// With the timer held stopped no tick ever comes, so after the first frame only a regained
// display may ask for one: a stream of input, handled batch by batch, paints nothing.
TEST_F(WindowTest, InputAloneNeverPaintsAFrame) {
    RunOptions options;
    options.trace = true;
    options.fault = "al_start_timer";
    const xdrive::AppWindow* w = launch_ready(options);
    ASSERT_NE(w, nullptr);
    const Point& p = on_window_button_alone;
    for (int i = 0; i < 30; ++i) {
        xdrive::move_to(*w, window_width * i / 40, window_height * i / 40);
        xdrive::click(*w, p.x, p.y, i % 3 + 1);
        xdrive::tap_key(*w, XK_a);
        expect_report_of(p);
    }
    const std::vector<TraceLine> trace = run_->trace();
    EXPECT_EQ(probe::count_traced(trace, tick), 0);
    EXPECT_EQ(probe::count_traced(trace, "flip"), 1 + probe::count_traced(trace, display_found));
}

// Each label that shows shows its own index, in the label font at size -20.
TEST_F(WindowTest, EveryVisibleLabelIsItsIndexInTheLabelFont) {
    const xdrive::AppWindow* w = launch_ready();
    ASSERT_NE(w, nullptr);
    expect_labels_in_font(xdrive::capture(*w), launch::build_dir() + "/verdana.ttf");
}

}  // namespace
