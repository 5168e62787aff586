// Ending the program: Escape on key-down and the window's close request end it with 0,
// after the batch they came in; other keys do nothing; no frame follows the end.
#include <X11/keysym.h>

#include <algorithm>

#include "window_test.h"

namespace {

using harness::TraceLine;

constexpr char escape_down[] = "event 10 59";
constexpr char close_request[] = "event 42";

// Flips traced after the first event with this text.
long flips_after(const std::vector<TraceLine>& trace, const std::string& what) {
    const auto end = std::find_if(trace.begin(), trace.end(),
                                  [&](const TraceLine& t) { return t.what == what; });
    if (end == trace.end()) return -1;
    return harness::count_traced(trace, "flip", end - trace.begin());
}

struct Ending {
    const char* name;
    void (*end)(const harness::AppWindow&);
    const char* traced_as;
};

void PrintTo(const Ending& e, std::ostream* os) {
    *os << e.name;
}

void press_escape(const harness::AppWindow& w) {
    harness::tap_key(w, XK_Escape);
}
void close_window(const harness::AppWindow& w) {
    harness::request_close(w);
}

class EndingTest : public WindowTest, public testing::WithParamInterface<Ending> {};

TEST_P(EndingTest, EndsWithStatusZeroAndPaintsNoFurtherFrame) {
    harness::RunOptions options;
    options.trace = true;
    const harness::AppWindow* w = launch_ready(options);
    ASSERT_NE(w, nullptr);
    // Let frames run for a while so that ticks are in flight when the end arrives.
    ASSERT_TRUE(
        harness::wait_until([&] { return harness::count_traced(run_->trace(), "flip") >= 10; }));

    GetParam().end(*w);
    EXPECT_EQ(program().wait_exit(), 0);
    EXPECT_EQ(program().take_output(), "");
    EXPECT_EQ(flips_after(run_->trace(), GetParam().traced_as), 0);
}

TEST_P(EndingTest, PressesJustBeforeTheEndAreStillReported) {
    const harness::AppWindow* w = launch_ready();
    ASSERT_NE(w, nullptr);
    harness::click(*w, 10, 10);
    harness::click(*w, 400, 300);
    GetParam().end(*w);
    EXPECT_EQ(program().wait_exit(), 0);
    EXPECT_EQ(program().take_output(),
              "Button #1 clicked.\nButton #11 clicked.\nButton #7 clicked.\nButton #11 clicked.\n");
}

INSTANTIATE_TEST_SUITE_P(Endings, EndingTest,
                         testing::Values(Ending{"Escape", press_escape, escape_down},
                                         Ending{"CloseRequest", close_window, close_request}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, OtherKeysDoNotEndItAndEscapeEndsItOnKeyDown) {
    const harness::AppWindow* w = launch_ready();
    ASSERT_NE(w, nullptr);
    for (unsigned long key : {XK_a, XK_q, XK_Return, XK_space, XK_BackSpace, XK_F4, XK_Control_L,
                              XK_Alt_L, XK_Delete}) {
        harness::tap_key(*w, key);
    }
    click(*w, 10, 10);
    EXPECT_EQ(read_press_report(), lines_for({1, 11}));
    EXPECT_TRUE(program().running());

    // No release follows: the key going down is what ends the run.
    harness::key_down(*w, XK_Escape);
    EXPECT_EQ(program().wait_exit(), 0);
    harness::key_up(*w, XK_Escape);
}

}  // namespace
