// The Windows build under Wine on an Xvfb: what matters on that platform. Run by
// `make check-windows`, which cross-builds buttons.exe into BUTTONS_WINDOWS_DIR (beside its
// DLLs and font), prepares the Wine prefix that WINEPREFIX names and says in WINE which
// Wine to start it with.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "capture.h"
#include "expected.h"
#include "launch.h"

namespace {

using std::chrono::seconds;

// Wine takes a second or two to map the window and as long again to close it.
constexpr seconds wine_patience{90};

class WindowsTest : public testing::Test {
   protected:
    // One server for the suite: Wine's own server then serves every run on one display.
    static void SetUpTestSuite() { display_ = new xdrive::VirtualDisplay(); }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(display_->ok()) << display_->error();
        const char* const dir = std::getenv("BUTTONS_WINDOWS_DIR");
        const char* const wine = std::getenv("WINE");
        ASSERT_NE(dir, nullptr) << "BUTTONS_WINDOWS_DIR names no folder with buttons.exe";
        ASSERT_NE(wine, nullptr) << "WINE names no Wine to run it with";
        xdrive::ProcessSetup setup = launch::on_display(*display_, wine, dir);
        setup.args = {"buttons.exe"};
        setup.env.emplace_back("WINEDEBUG", "-all");
        program_ = std::make_unique<xdrive::Process>(setup);
        window_ = launch::wait_painted(*display_, wine_patience, "buttons.exe");
        ASSERT_TRUE(window_) << "no painted window; stderr: " << program_->error_text();
    }

    // The next line, without the carriage return a Windows console adds.
    std::optional<std::string> line() {
        auto got = program_->read_line(wine_patience);
        if (got && !got->empty() && got->back() == '\r') got->pop_back();
        return got;
    }

    // As many lines as a press at `p` should give. Wine cannot take the probe that tells
    // when the program is done with a press, so too few lines show as the next press's lines
    // read early, too many as lines left over for the next press or for the end.
    std::vector<std::string> press_report(const Point& p) {
        std::vector<std::string> lines;
        while (lines.size() < lines_at(p.x, p.y).size()) {
            auto l = line();
            if (!l) break;
            lines.push_back(*l);
        }
        return lines;
    }

    static xdrive::VirtualDisplay* display_;
    std::unique_ptr<xdrive::Process> program_;
    std::optional<xdrive::AppWindow> window_;
};

xdrive::VirtualDisplay* WindowsTest::display_ = nullptr;

// Each report is read while the program runs, so the lines reach the pipe as they happen.
TEST_F(WindowsTest, PressesOfEveryMouseButtonReportAsTheyHappenAndEscapeEndsItWithZero) {
    for (const Point& p : press_points()) {
        SCOPED_TRACE("press at " + where(p));
        xdrive::click(*window_, p.x, p.y);
        EXPECT_EQ(press_report(p), lines_at(p.x, p.y));
    }
    for (unsigned button : {xdrive::right_button, xdrive::middle_button}) {
        SCOPED_TRACE("mouse button " + std::to_string(button));
        xdrive::click(*window_, on_last_stair.x, on_last_stair.y, button);
        EXPECT_EQ(press_report(on_last_stair), lines_at(on_last_stair.x, on_last_stair.y));
    }
    EXPECT_TRUE(program_->running());
    xdrive::tap_key(*window_, XK_Escape);
    EXPECT_EQ(program_->wait_exit(wine_patience), 0);
    EXPECT_EQ(program_->take_output(), "") << "lines no press should have given";
}

TEST_F(WindowsTest, PaintsEveryButtonInItsGreyAndTheCloseRequestEndsItWithZero) {
    const xdrive::Image shot = xdrive::capture(*window_);
    ASSERT_FALSE(shot.empty());
    for (int i = 0; i < stair_count; ++i) {
        SCOPED_TRACE("button " + std::to_string(i));
        const CBUTTON b = stair_button(i);
        // Left of its label, and its outline's left edge: both on the stair's own pixels
        // unless a stair before it lies over them.
        for (const Point& p : {Point{b.x + 10, b.y + b.h / 2}, Point{b.x, b.y + b.h / 2}}) {
            const std::vector<int> under = buttons_at(p.x, p.y);
            if (under.front() != i + 1) continue;
            const std::uint8_t want = p.x == b.x ? 255 : button_grey(i);
            EXPECT_EQ(shot.at(p.x, p.y), xdrive::grey(want)) << "at " << where(p);
        }
    }
    const Point& alone = on_window_button_alone;
    EXPECT_EQ(shot.at(alone.x, alone.y), xdrive::grey(button_grey(stair_count)));
    xdrive::request_close(*window_);
    EXPECT_EQ(program_->wait_exit(wine_patience), 0);
    // The font beside it was opened, checked with FreeType and loaded without a word.
    EXPECT_EQ(program_->error_text(), "");
}

}  // namespace
