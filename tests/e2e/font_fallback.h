// Runs that end up with Allegro's built-in font, and what every one of them must still do.
#pragma once

#include <X11/keysym.h>

#include <string>

#include "capture.h"
#include "labels.h"
#include "window_test.h"

class FontFallbackTest : public WindowTest {
   protected:
    // The window comes up, a press at (10, 10) gives its two lines, every visible button is
    // labelled in the built-in font and Escape ends the run with 0. Standard error, all of
    // it, for the caller to judge.
    std::string run_in_builtin_font(RunOptions options) {
        const xdrive::AppWindow* w = launch_ready(std::move(options));
        if (w == nullptr) return program().error_text();
        xdrive::click(*w, 10, 10);
        EXPECT_EQ(read_press_report(), lines_for({1, 11}));
        expect_builtin_font_labels(xdrive::capture(*w));
        xdrive::tap_key(*w, XK_Escape);
        EXPECT_EQ(program().wait_exit(), 0);
        EXPECT_EQ(program().take_output(), "");
        return program().error_text();
    }
};
