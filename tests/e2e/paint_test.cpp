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
    ASSERT_EQ(w->width, 800);
    ASSERT_EQ(w->height, 600);
    const Image shot = xdrive::capture(*w);
    ASSERT_FALSE(shot.empty());

    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE("button " + std::to_string(i));
        const int left = 50 * i;
        const int top = 50 * i;
        // Interior, clear of the outline and the centred label.
        EXPECT_EQ(shot.at(left + 10, top + 25), grey(greys[i]));
        EXPECT_EQ(shot.at(left + 290, top + 10), grey(greys[i]));
        // The outline's left and top edges; lower buttons lie on top, so they are whole.
        EXPECT_EQ(shot.at(left, top + 25), white);
        EXPECT_EQ(shot.at(left + 150, top), white);
        // The label "Button #i" is white ink around the centre (x + 150, y + 25).
        EXPECT_GT(white_pixels(shot, left + 90, top + 12, left + 210, top + 38), 60);
    }

    // The full-window button shows where no staircase button covers it.
    EXPECT_EQ(shot.at(700, 20), grey(greys[10]));
    EXPECT_EQ(shot.at(20, 580), grey(greys[10]));
    EXPECT_EQ(shot.at(799, 300), white);  // its right edge
    EXPECT_EQ(shot.at(400, 599), white);  // its bottom edge
    // Its label, centred on (400, 300), lies under button 6 and so is hidden.
    EXPECT_EQ(shot.at(340, 325), grey(greys[6]));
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
    EXPECT_EQ(shot.at(700, 20), grey(greys[10] - 1));
    EXPECT_EQ(shot.at(10, 25), grey(greys[0]));  // black cannot be darker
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
    for (int i = 0; i < 30; ++i) {
        xdrive::move_to(*w, 20 * i, 15 * i);
        xdrive::click(*w, 700, 20, i % 3 + 1);
        xdrive::tap_key(*w, XK_a);
        EXPECT_EQ(read_press_report(), lines_for({11}));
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
