// Ending the program: Escape on key-down and the window's close request end it with 0,
// after the whole batch they came in is handled; other keys do nothing; no frame follows
// the end. The probe makes the batches that matter on purpose.
#include <X11/keysym.h>
#include <allegro5/allegro.h>

#include <algorithm>

#include "window_test.h"

namespace {

using probe::TraceLine;

const std::string escape_down = probe::traced_key_event(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_ESCAPE);
const std::string close_request = probe::traced_event(ALLEGRO_EVENT_DISPLAY_CLOSE);
const std::string tick = probe::traced_event(ALLEGRO_EVENT_TIMER);
const std::string press = probe::traced_event(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN);

// Lines saying `what` traced after the first line saying `after`; -1 if there is none.
long events_after(const std::vector<TraceLine>& trace, const std::string& after,
                  const std::string& what) {
    const auto end = std::find_if(trace.begin(), trace.end(),
                                  [&](const TraceLine& t) { return t.what == after; });
    if (end == trace.end()) return -1;
    return probe::count_traced(trace, what, end - trace.begin());
}

long flips_after(const std::vector<TraceLine>& trace, const std::string& after) {
    return events_after(trace, after, "flip");
}

struct Ending {
    const char* name;
    void (*end)(const xdrive::AppWindow&);
    std::string traced_as;
};

void PrintTo(const Ending& e, std::ostream* os) {
    *os << e.name;
}

void press_escape(const xdrive::AppWindow& w) {
    xdrive::tap_key(w, XK_Escape);
}
void close_window(const xdrive::AppWindow& w) {
    xdrive::request_close(w);
}

class EndingTest : public WindowTest, public testing::WithParamInterface<Ending> {};

TEST_P(EndingTest, EndsWithStatusZeroAndPaintsNoFurtherFrameThoughATickSharesTheBatch) {
    RunOptions options;
    options.trace = true;
    options.hold_end = "tick";
    const xdrive::AppWindow* w = launch_ready(options);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(wait_traced("flip", 10));

    GetParam().end(*w);
    EXPECT_EQ(program().wait_exit(), 0);
    EXPECT_EQ(program().take_output(), "");
    const std::vector<TraceLine> trace = run_->trace();
    EXPECT_EQ(flips_after(trace, GetParam().traced_as), 0);
    // The probe handed the end over only with a tick queued behind it: that tick asked
    // for a frame in the very batch that ended the run.
    EXPECT_GE(events_after(trace, GetParam().traced_as, tick), 1);
}

TEST_P(EndingTest, APressQueuedBehindTheEndInItsBatchIsStillReported) {
    RunOptions options;
    options.trace = true;
    options.hold_end = "press";
    const xdrive::AppWindow* w = launch_ready(options);
    ASSERT_NE(w, nullptr);
    GetParam().end(*w);
    ASSERT_TRUE(wait_traced("holding", 1));
    xdrive::click(*w, on_last_stair.x, on_last_stair.y);
    EXPECT_EQ(program().wait_exit(), 0);
    EXPECT_EQ(program().take_output(), output_of({on_last_stair}));
    EXPECT_EQ(events_after(run_->trace(), GetParam().traced_as, press), 1);
}

TEST_P(EndingTest, PressesJustBeforeTheEndAreStillReported) {
    const xdrive::AppWindow* w = launch_ready();
    ASSERT_NE(w, nullptr);
    xdrive::click(*w, on_first_stair.x, on_first_stair.y);
    xdrive::click(*w, on_last_stair.x, on_last_stair.y);
    GetParam().end(*w);
    EXPECT_EQ(program().wait_exit(), 0);
    EXPECT_EQ(program().take_output(), output_of({on_first_stair, on_last_stair}));
}

INSTANTIATE_TEST_SUITE_P(Endings, EndingTest,
                         testing::Values(Ending{"Escape", press_escape, escape_down},
                                         Ending{"CloseRequest", close_window, close_request}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, OtherKeysDoNotEndItAndEscapeEndsItOnKeyDown) {
    const xdrive::AppWindow* w = launch_ready();
    ASSERT_NE(w, nullptr);
    for (unsigned long key : {XK_a, XK_q, XK_Return, XK_space, XK_BackSpace, XK_F4, XK_Control_L,
                              XK_Alt_L, XK_Delete}) {
        xdrive::tap_key(*w, key);
    }
    click(*w, on_first_stair.x, on_first_stair.y);
    expect_report_of(on_first_stair);
    EXPECT_TRUE(program().running());

    // No release follows: the key going down is what ends the run.
    xdrive::key_down(*w, XK_Escape);
    EXPECT_EQ(program().wait_exit(), 0);
    xdrive::key_up(*w, XK_Escape);
}

}  // namespace
