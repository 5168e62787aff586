// The fixture of the window tests: an Xvfb of the test's own and one run of `buttons`.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "buttons_run.h"
#include "expected.h"

class WindowTest : public testing::Test {
   protected:
    void SetUp() override { ASSERT_TRUE(display_.ok()) << display_.error(); }

    ButtonsRun& launch(RunOptions options = {}) {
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

    // Every press inside the window hits the full-window button, whose line comes last,
    // so the report of one press is everything up to that line.
    std::vector<std::string> read_press_report() {
        std::vector<std::string> lines;
        while (auto line = program().read_line()) {
            lines.push_back(*line);
            if (*line == "Button #11 clicked.") break;
        }
        return lines;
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
};
