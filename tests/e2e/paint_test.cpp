// What the window shows, read back from the X server, and when frames are painted.

#include <X11/keysym.h>
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>

#include <algorithm>
#include <cstdlib>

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
    EXPECT_EQ(probe::count_traced(trace, "create_timer 0.0166666675"), 1);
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

// "Button #<i>" drawn with the font file the program opens, at size -20, centred on a
// 300 x 50 button of that grey, on a memory bitmap.
LabelInk expected_label(int i) {
    static ALLEGRO_FONT* const font = [] {
        al_install_system(ALLEGRO_VERSION_INT, std::atexit);
        al_init_font_addon();
        al_init_ttf_addon();
        return al_load_ttf_font((launch::build_dir() + "/verdana.ttf").c_str(), -20, 0);
    }();
    if (font == nullptr) return {};
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    ALLEGRO_BITMAP* const bitmap = al_create_bitmap(300, 50);
    al_set_target_bitmap(bitmap);
    al_clear_to_color(al_map_rgb(greys[i], greys[i], greys[i]));
    const std::string text = "Button #" + std::to_string(i);
    al_draw_text(font, al_map_rgb(255, 255, 255), 150.0f,
                 25.0f - al_get_font_line_height(font) / 2.0f, ALLEGRO_ALIGN_CENTRE, text.c_str());
    const LabelInk l = label_ink(
        [&](int x, int y) {
            Rgb c{};
            al_unmap_rgb(al_get_pixel(bitmap, x, y), &c.r, &c.g, &c.b);
            return c;
        },
        grey(greys[i]));
    al_destroy_bitmap(bitmap);
    return l;
}

// Each label that shows shows its own index, in the label font at size -20: its ink lies
// where the same text drawn apart lies, and is nearly the same pixels (the window's
// renderer and the memory bitmap's may part on a few edge pixels).
TEST_F(WindowTest, EveryVisibleLabelIsItsIndexInTheLabelFont) {
    const xdrive::AppWindow* w = launch_ready();
    ASSERT_NE(w, nullptr);
    const Image shot = xdrive::capture(*w);
    ASSERT_FALSE(shot.empty());
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE("button " + std::to_string(i));
        const LabelInk want = expected_label(i);
        ASSERT_FALSE(want.ink.empty()) << "the label font did not load";
        const LabelInk got = label_ink(
            [&](int x, int y) { return shot.at(50 * i + x, 50 * i + y); }, grey(greys[i]));
        EXPECT_EQ(got.left, want.left);
        EXPECT_EQ(got.right, want.right);
        EXPECT_EQ(got.top, want.top);
        EXPECT_EQ(got.bottom, want.bottom);
        long differing = 0;
        long inked = 0;
        for (size_t p = 0; p < want.ink.size(); ++p) {
            differing += got.ink[p] != want.ink[p];
            inked += want.ink[p];
        }
        EXPECT_LE(differing, inked / 20) << differing << " of " << inked << " pixels differ";
    }
}

// Without the font file the labels are still there, in Allegro's built-in font.
TEST_F(WindowTest, WithoutTheFontFileLabelsArePaintedInTheBuiltInFont) {
    RunOptions options;
    options.with_font = false;
    const xdrive::AppWindow* w = launch_ready(options);
    ASSERT_NE(w, nullptr);
    expect_builtin_font_labels(xdrive::capture(*w));
}

}  // namespace
