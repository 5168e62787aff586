// The Windows build under Wine on an Xvfb: what matters on that platform. Run by
// `make check-windows`, which cross-builds buttons.exe into BUTTONS_WINDOWS_DIR (beside its
// DLLs and font), prepares the Wine prefix that WINEPREFIX names and says in WINE which
// Wine to start it with.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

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

    std::vector<std::string> press_report() {
        std::vector<std::string> lines;
        while (auto l = line()) {
            lines.push_back(*l);
            if (*l == "Button #11 clicked.") break;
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
    for (const Press& p : presses) {
        SCOPED_TRACE("press at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")");
        xdrive::click(*window_, p.x, p.y);
        EXPECT_EQ(press_report(), lines_for(p.reports));
    }
    for (unsigned button : {xdrive::right_button, xdrive::middle_button}) {
        SCOPED_TRACE("mouse button " + std::to_string(button));
        xdrive::click(*window_, 400, 300, button);
        EXPECT_EQ(press_report(), lines_for({7, 11}));
    }
    EXPECT_TRUE(program_->running());
    xdrive::tap_key(*window_, XK_Escape);
    EXPECT_EQ(program_->wait_exit(wine_patience), 0);
}

TEST_F(WindowsTest, PaintsEveryButtonInItsGreyAndTheCloseRequestEndsItWithZero) {
    const xdrive::Image shot = xdrive::capture(*window_);
    ASSERT_FALSE(shot.empty());
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE("button " + std::to_string(i));
        EXPECT_EQ(shot.at(50 * i + 10, 50 * i + 25), xdrive::grey(greys[i]));
        EXPECT_EQ(shot.at(50 * i, 50 * i + 25), xdrive::grey(255));  // its outline
    }
    EXPECT_EQ(shot.at(700, 20), xdrive::grey(greys[10]));
    xdrive::request_close(*window_);
    EXPECT_EQ(program_->wait_exit(wine_patience), 0);
    // The font beside it was opened, checked with FreeType and loaded without a word.
    EXPECT_EQ(program_->error_text(), "");
}

}  // namespace
