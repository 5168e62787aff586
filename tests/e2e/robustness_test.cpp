// Where the program is sound beyond its bare rules: lines reach a pipe at once, and a
// missing font does not stop it.
#include <X11/keysym.h>

#include <algorithm>

#include "window_test.h"

namespace {

TEST_F(WindowTest, WithoutTheFontItRunsOnAndSaysSoOnStandardError) {
    RunOptions options;
    options.with_font = false;
    const xdrive::AppWindow* w = launch_ready(options);
    ASSERT_NE(w, nullptr);

    xdrive::click(*w, 10, 10);
    EXPECT_EQ(read_press_report(), lines_for({1, 11}));
    xdrive::tap_key(*w, XK_Escape);
    EXPECT_EQ(program().wait_exit(), 0);
    EXPECT_EQ(program().take_output(), "");

    const std::string error = program().error_text();
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_NE(error.find("verdana.ttf"), std::string::npos) << error;
}

}  // namespace
