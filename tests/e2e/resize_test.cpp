// A window the desktop resizes against its size hints, with no window manager and under a
// real one: the buttons stay at the top-left exactly as at 800 x 600, a press reports the
// buttons painted under it, and what lies beyond the full-window button is one tint.
#include <X11/keysym.h>

#include <cstdlib>
#include <filesystem>

#include "capture.h"
#include "window_test.h"

namespace {

using xdrive::AppWindow;
using xdrive::Image;
using xdrive::Rgb;

constexpr Rgb margin{margin_rgb[0], margin_rgb[1], margin_rgb[2]};
constexpr int picture_width = 800;
constexpr int picture_height = 600;

// How a capture of a window of any size departs from the picture at 800 x 600: pixels of
// the area they share that differ, and pixels beyond the picture that are not the tint.
struct Departure {
    long differing = 0;
    long off_margin = 0;
    std::string first;  // where the first of them lies

    bool none() const { return differing == 0 && off_margin == 0; }
};

void note(Departure& d, int x, int y, Rgb got) {
    if (!d.first.empty()) return;
    d.first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(got.r) +
              "," + std::to_string(got.g) + "," + std::to_string(got.b);
}

Departure departure(const Image& shot, const Image& picture) {
    Departure d;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const Rgb got = shot.at(x, y);
            if (x < picture_width && y < picture_height) {
                if (got == picture.at(x, y)) continue;
                ++d.differing;
            } else {
                if (got == margin) continue;
                ++d.off_margin;
            }
            note(d, x, y, got);
        }
    }
    return d;
}

std::ostream& operator<<(std::ostream& os, const Departure& d) {
    return os << d.differing << " pixels differ from the picture at 800 x 600 and " << d.off_margin
              << " beyond it are not the margin's tint; first " << d.first;
}

// Waits until the window has a size that `wanted` accepts and shows the picture at its
// top-left, the tint beyond; says how it departs if that never came.
template <typename Wanted>
std::optional<AppWindow> wait_shown(const AppWindow& w, Wanted wanted, const Image& picture,
                                    Departure& last) {
    std::optional<AppWindow> now;
    xdrive::wait_until([&] {
        now = xdrive::regain(w);
        if (!now || !wanted(now->width, now->height)) return false;
        last = departure(xdrive::capture(*now), picture);
        return last.none();
    });
    return now;
}

std::optional<AppWindow> wait_shown(const AppWindow& w, int width, int height, const Image& picture,
                                    Departure& last) {
    return wait_shown(
        w, [&](int x, int y) { return x == width && y == height; }, picture, last);
}

class ResizeTest : public WindowTest {
   protected:
    // The window at its own size, as the reference for every other size.
    const AppWindow* launch_with_picture() {
        const AppWindow* w = launch_ready();
        if (w == nullptr) return nullptr;
        EXPECT_EQ(w->width, picture_width);
        EXPECT_EQ(w->height, picture_height);
        picture_ = xdrive::capture(*w);
        EXPECT_FALSE(picture_.empty());
        return w;
    }

    // Every press of the table that falls inside the window reports as at 800 x 600;
    // presses beyond the picture report nothing, so the press after them reports first.
    void expect_presses_report_what_is_painted(const AppWindow& w) {
        for (const Press& p : presses) {
            if (p.x >= w.width || p.y >= w.height) continue;
            SCOPED_TRACE("press at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")");
            xdrive::click(w, p.x, p.y);
            EXPECT_EQ(read_press_report(), lines_for(p.reports));
        }
        const int beyond[][2] = {{picture_width, 0},
                                 {picture_width, picture_height - 1},
                                 {picture_width - 1, picture_height},
                                 {0, picture_height},
                                 {w.width - 1, w.height - 1}};
        for (const auto& [x, y] : beyond) {
            if (x >= w.width || y >= w.height) continue;
            if (x < picture_width && y < picture_height) continue;
            SCOPED_TRACE("press beyond the picture at (" + std::to_string(x) + ", " +
                         std::to_string(y) + ")");
            xdrive::click(w, x, y, xdrive::right_button);
            xdrive::click(w, 10, 10);
            EXPECT_EQ(read_press_report(), lines_for({1, 11}));
        }
    }

    Image picture_;
};

struct Size {
    int width;
    int height;
};

// Larger, smaller, larger one way and smaller the other, and back, in that order: each
// size starts from the one before it.
constexpr Size sizes[] = {{1000, 700}, {600, 400}, {1000, 450}, {640, 720}, {800, 600}};

TEST_F(ResizeTest, ResizedWithoutAWindowManagerItShowsAndReportsAsAtItsOwnSize) {
    const AppWindow* start = launch_with_picture();
    ASSERT_NE(start, nullptr);
    for (const Size& size : sizes) {
        SCOPED_TRACE("at " + std::to_string(size.width) + " x " + std::to_string(size.height));
        xdrive::resize(*start, size.width, size.height);
        Departure last;
        const auto w = wait_shown(*start, size.width, size.height, picture_, last);
        ASSERT_TRUE(w && w->width == size.width && w->height == size.height)
            << "the server did not resize the window";
        ASSERT_TRUE(last.none()) << last;
        expect_presses_report_what_is_painted(*w);
        // The picture holds frame after frame: nothing painted once is left to go stale.
        EXPECT_TRUE(departure(xdrive::capture(*w), picture_).none());
    }
    xdrive::tap_key(*start, XK_Escape);
    EXPECT_EQ(program().wait_exit(), 0);
    EXPECT_EQ(program().error_text(), "");
}

// A press outside the window comes while a held button grabs the pointer; in a window
// smaller than the picture no button is painted there, though one lies there at 800 x 600.
TEST_F(ResizeTest, APressOutsideASmallerWindowReportsNothing) {
    const AppWindow* start = launch_with_picture();
    ASSERT_NE(start, nullptr);
    xdrive::resize(*start, 600, 400);
    Departure last;
    const auto w = wait_shown(*start, 600, 400, picture_, last);
    ASSERT_TRUE(w && last.none()) << last;
    for (const auto& [x, y] : {std::pair{700, 20}, std::pair{20, 500}, std::pair{650, 450}}) {
        SCOPED_TRACE("press at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
        xdrive::press(*w, 10, 10);
        EXPECT_EQ(read_press_report(), lines_for({1, 11}));
        xdrive::press(*w, x, y, xdrive::right_button);
        xdrive::release(*w, xdrive::right_button);
        xdrive::release(*w);
        xdrive::click(*w, 10, 10);
        EXPECT_EQ(read_press_report(), lines_for({1, 11}));
    }
}

// A real window manager from Debian that ignores the size hints when asked to maximise or
// to go full screen, on the test's own display.
struct Placement {
    const char* name;
    const char* first_state;
    const char* second_state;
};

void PrintTo(const Placement& p, std::ostream* os) {
    *os << p.name;
}

class WindowManagerTest : public ResizeTest, public testing::WithParamInterface<Placement> {
   protected:
    void SetUp() override {
        ResizeTest::SetUp();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "buttons-wm-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        home_ = pattern;
        xdrive::ProcessSetup setup;
        setup.program = "fluxbox";
        // Its settings are made afresh in a home of its own, and its helper programs are out
        // of reach: lacking a wallpaper setter, its background helper would put a message
        // window over the window under test.
        setup.env = {{"DISPLAY", display_.name()}, {"HOME", home_}, {"PATH", home_}};
        manager_ = std::make_unique<xdrive::Process>(setup);
        ASSERT_TRUE(manager_->started());
        ASSERT_TRUE(xdrive::wait_for_window_manager(display_.connection()))
            << "fluxbox did not start (is the fluxbox package installed?): "
            << manager_->error_text();
    }
    void TearDown() override {
        run_.reset();
        manager_.reset();
        std::error_code ignored;
        if (!home_.empty()) std::filesystem::remove_all(home_, ignored);
    }

    std::string home_;
    std::unique_ptr<xdrive::Process> manager_;
};

TEST_P(WindowManagerTest, ResizedByItItShowsAndReportsAsAtItsOwnSize) {
    const AppWindow* start = launch_with_picture();
    ASSERT_NE(start, nullptr);
    xdrive::ask_window_manager(*start, GetParam().first_state, GetParam().second_state);
    // It may take more than one step to the size it settles on.
    Departure last;
    const auto w = wait_shown(
        *start, [](int x, int y) { return x != picture_width || y != picture_height; }, picture_,
        last);
    ASSERT_TRUE(w && (w->width != picture_width || w->height != picture_height))
        << "fluxbox kept the window at 800 x 600";
    ASSERT_TRUE(last.none()) << last;
    RecordProperty("size", std::to_string(w->width) + " x " + std::to_string(w->height));
    expect_presses_report_what_is_painted(*w);
    xdrive::request_close(*w);
    EXPECT_EQ(program().wait_exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Fluxbox, WindowManagerTest,
                         testing::Values(Placement{"Maximised", "_NET_WM_STATE_MAXIMIZED_VERT",
                                                   "_NET_WM_STATE_MAXIMIZED_HORZ"},
                                         Placement{"FullScreen", "_NET_WM_STATE_FULLSCREEN",
                                                   nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
