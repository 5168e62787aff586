// The fixture of the window tests: an Xvfb of the test's own and one run of `buttons`.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "buttons_run.h"
#include "expected.h"
#include "same_lines.h"
#include "traced_presses.h"

class WindowTest : public testing::Test {
   protected:
    WindowTest() = default;
    explicit WindowTest(xdrive::SharedMemory shared_memory) : display_(1, shared_memory) {}

    void SetUp() override { ASSERT_TRUE(display_.ok()) << display_.error(); }

    // Every run is traced: the reports of presses are read by the trace.
    ButtonsRun& launch(RunOptions options = {}) {
        options.trace = true;
        next_press_ = 0;
        run_ = std::make_unique<ButtonsRun>(display_, std::move(options));
        return *run_;
    }
    // Launches and waits for the first frame; null (and a failure) if it never came.
    const xdrive::AppWindow* launch_ready(RunOptions options = {}) {
        launch(std::move(options));
        EXPECT_TRUE(run_->process().started());
        const xdrive::AppWindow* w = run_->wait_ready();
        EXPECT_NE(w, nullptr) << "no painted window; stderr: " << run_->process().error_text();
        return w;
    }
    xdrive::Process& program() { return run_->process(); }
    // Waits until the probe has traced `what` at least `count` times.
    bool wait_traced(const std::string& what, long count) {
        return xdrive::wait_until(
            [&] { return probe::count_traced(run_->trace(), what) >= count; });
    }

    // The lines of the next press the program has taken whose lines no read has taken yet.
    // The probe's trace says when the program is done with a press (it waits again) and how
    // many bytes it wrote for it, all in one write: so a press that prints fewer lines than
    // expected, none or more fails as soon as the program is done with it. A second press as
    // a sentinel would not tell: every report ends with the full-window button's line, so
    // the sentinel's lines could be the end of the report before them.
    std::vector<std::string> read_press_report() {
        std::vector<TracedPress> presses;
        const bool done = xdrive::wait_until([&] {
            presses = traced_presses(run_->trace());
            // Passes over presses whose lines another read has taken.
            while (next_press_ < presses.size() && presses[next_press_].bytes > 0 &&
                   presses[next_press_].start < program().output_taken()) {
                ++next_press_;
            }
            return next_press_ < presses.size() && presses[next_press_].done;
        });
        if (!done) {
            ADD_FAILURE() << "the program was not done with press " << next_press_ + 1
                          << " in time (it had taken " << presses.size() << ")";
            return {};
        }
        const TracedPress& press = presses[next_press_++];
        std::vector<std::string> lines;
        while (program().output_taken() < press.start + press.bytes) {
            auto line = program().read_line();
            if (!line) break;
            lines.push_back(*line);
        }
        return lines;
    }
    // Expects the next report to be what the layout predicts for a press at `p`.
    void expect_report_of(const Point& p) {
        EXPECT_TRUE(same_lines(lines_at(p.x, p.y), read_press_report())) << "press at " << where(p);
    }
    // Up to `count` lines, fewer if the output stops coming.
    std::vector<std::string> read_lines(size_t count) {
        std::vector<std::string> lines;
        while (lines.size() < count) {
            auto line = program().read_line();
            if (!line) break;
            lines.push_back(*line);
        }
        return lines;
    }

    xdrive::VirtualDisplay display_;
    std::unique_ptr<ButtonsRun> run_;
    std::size_t next_press_ = 0;  // of the run's presses, the first no report has covered
};
