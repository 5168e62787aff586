// A window the desktop resizes against its size hints, with no window manager and under a
// real one: the buttons stay at the top-left exactly as at full size, a press reports the
// buttons painted under it, and what lies beyond the full-window button is one tint.
#include <X11/keysym.h>
#include <allegro5/allegro.h>

#include <algorithm>

#include "managed_test.h"
#include "resized_window.h"

namespace {

using xdrive::AppWindow;

struct Size {
    int width;
    int height;
};

// Larger, smaller, larger one way and smaller the other, and back, in that order: each
// size starts from the one before it.
constexpr Size sizes[] = {{window_width * 5 / 4, window_height * 7 / 6},
                          {window_width * 3 / 4, window_height * 2 / 3},
                          {window_width * 5 / 4, window_height * 3 / 4},
                          {window_width * 4 / 5, window_height * 6 / 5},
                          {window_width, window_height}};
constexpr Size smaller = sizes[1];

struct Ticks {
    const char* name;
    const char* fault;  // what the probe makes fail
};

void PrintTo(const Ticks& t, std::ostream* os) {
    *os << t.name;
}

class ResizedTest : public ResizeTest, public testing::WithParamInterface<Ticks> {};

// With the frame timer held stopped, only the resize itself can ask for the frame that
// shows the new size.
TEST_P(ResizedTest, WithoutAWindowManagerItShowsAndReportsAsAtItsOwnSize) {
    RunOptions options;
    options.fault = GetParam().fault;
    const AppWindow* start = launch_with_picture(options);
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

INSTANTIATE_TEST_SUITE_P(Timer, ResizedTest,
                         testing::Values(Ticks{"Ticking", ""}, Ticks{"Held", "al_start_timer"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A press outside the window comes while a held button grabs the pointer; in a window
// smaller than the picture no button is painted there, though one lies there at full size.
TEST_F(ResizeTest, APressOutsideASmallerWindowReportsNothing) {
    const AppWindow* start = launch_with_picture();
    ASSERT_NE(start, nullptr);
    xdrive::resize(*start, smaller.width, smaller.height);
    Departure last;
    const auto w = wait_shown(*start, smaller.width, smaller.height, picture_, last);
    ASSERT_TRUE(w && last.none()) << last;
    const Point& held = on_first_stair;
    // The first column and row past the window's edges among them.
    const Point outside[] = {{smaller.width + 100, 20},
                             {20, smaller.height + 100},
                             {smaller.width + 50, smaller.height + 50},
                             {smaller.width, 20},
                             {20, smaller.height},
                             {smaller.width, smaller.height}};
    for (const Point& p : outside) {
        SCOPED_TRACE("press at " + where(p));
        xdrive::press(*w, held.x, held.y);
        expect_report_of(held);
        xdrive::press(*w, p.x, p.y, xdrive::right_button);
        EXPECT_TRUE(same_lines({}, read_press_report()));
        xdrive::release(*w, xdrive::right_button);
        xdrive::release(*w);
        xdrive::click(*w, held.x, held.y);
        expect_report_of(held);
    }
}

// The largest bitmap Mesa's software renderer takes, as the program's display says it
// (ALLEGRO_MAX_BITMAP_SIZE): the line on a window too large names it.
constexpr int renderer_limit = 16384;

struct Oversize {
    const char* name;
    int width;
    int height;
    const char* fault;  // what the probe makes fail
};

void PrintTo(const Oversize& o, std::ostream* os) {
    *os << o.name;
}

class TooLargeTest : public ResizeTest, public testing::WithParamInterface<Oversize> {};

// Another client may give the window any size up to 32767 x 32767, and Mesa's software
// renderer cannot take a back buffer that large: the window is left unpainted, and still
// answers presses and keys, until it is given a size the renderer takes; it says so once,
// however many frames come meanwhile. Where the frame timer is held, the resize itself asks
// for the next frame: a tick's frame begun just as the server resizes could still reach the
// renderer, which only one pixel past the limit takes without harm.
TEST_P(TooLargeTest, ItIsLeftUnpaintedButAnsweringAndSaysSoOnce) {
    const Oversize& size = GetParam();
    RunOptions options;
    options.trace = true;
    options.fault = size.fault;
    const AppWindow* start = launch_with_picture(options);
    ASSERT_NE(start, nullptr);
    xdrive::resize(*start, size.width, size.height);
    xdrive::wait_until([&] {
        return program().error_text().find("not painted until it is smaller") !=
                   std::string::npos ||
               !program().running();
    });
    ASSERT_TRUE(program().running()) << "ended with " << *program().wait_exit();
    const std::string limit = std::to_string(renderer_limit);
    ASSERT_NE(program().error_text().find("(" + limit + " x " + limit + "); it is not painted"),
              std::string::npos)
        << program().error_text();
    const auto w = xdrive::regain(*start);
    ASSERT_TRUE(w && w->width == size.width && w->height == size.height)
        << "the server did not resize it";
    const long flips = probe::count_traced(run_->trace(), "flip");
    const std::string tick = probe::traced_event(ALLEGRO_EVENT_TIMER);
    // Ticks that each ask for a frame, where the timer runs.
    if (std::string(size.fault).empty()) {
        ASSERT_TRUE(wait_traced(tick, probe::count_traced(run_->trace(), tick) + 30));
    }
    expect_presses_report_what_is_painted(*w);
    EXPECT_EQ(probe::count_traced(run_->trace(), "flip"), flips) << "a frame at that size";

    xdrive::resize(*start, picture_width, picture_height);
    Departure last;
    ASSERT_TRUE(wait_shown(*start, picture_width, picture_height, picture_, last)) << last;
    ASSERT_TRUE(last.none()) << last;
    xdrive::tap_key(*start, XK_Escape);
    EXPECT_EQ(program().wait_exit(), 0);
    const std::string error = program().error_text();
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, TooLargeTest,
    testing::Values(Oversize{"Huge", 32767, 32767, "al_start_timer"},
                    Oversize{"OnePixelTooWide", renderer_limit + 1, 600, "al_start_timer"},
                    Oversize{"OnePixelTooTall", 800, renderer_limit + 1, "al_start_timer"},
                    Oversize{"OnePixelTooWideWhileTicking", renderer_limit + 1, 600, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct AtLimit {
    const char* name;
    int width;
    int height;
};

void PrintTo(const AtLimit& a, std::ostream* os) {
    *os << a.name;
}

class AtLimitTest : public ResizeTest, public testing::WithParamInterface<AtLimit> {};

// A window as large as the renderer takes, one way, is painted as at any other size. The
// timer is held, so the frame after the resize is the resize's own, begun at the new size.
TEST_P(AtLimitTest, AWindowAsLargeAsTheRendererTakesIsPainted) {
    const AtLimit& size = GetParam();
    RunOptions options;
    options.trace = true;
    options.fault = "al_start_timer";
    const AppWindow* start = launch_with_picture(options);
    ASSERT_NE(start, nullptr);
    const long flips = probe::count_traced(run_->trace(), "flip");
    xdrive::resize(*start, size.width, size.height);
    std::optional<AppWindow> w;
    ASSERT_TRUE(xdrive::wait_until([&] {
        w = xdrive::regain(*start);
        return w && w->width == size.width && w->height == size.height;
    })) << "the server did not resize it";
    EXPECT_TRUE(wait_traced("flip", flips + 1)) << program().error_text();
    expect_presses_report_what_is_painted(*w);
    xdrive::tap_key(*start, XK_Escape);
    EXPECT_EQ(program().wait_exit(), 0);
    EXPECT_EQ(program().error_text(), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, AtLimitTest,
                         testing::Values(AtLimit{"AsWide", renderer_limit, 600},
                                         AtLimit{"AsTall", 800, renderer_limit}),
                         [](const auto& info) { return std::string(info.param.name); });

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

class WindowManagerTest : public ManagedTest<ResizeTest>,
                          public testing::WithParamInterface<Placement> {
   protected:
    void SetUp() override {
        ResizeTest::SetUp();
        // Its settings are made afresh in a home of its own, and its helper programs are out
        // of reach: lacking a wallpaper setter, its background helper would put a message
        // window over the window under test.
        ManagerSetup setup{"Fluxbox", "fluxbox", "fluxbox", {}};
        setup.without_helpers = true;
        start_manager(setup);
    }
};

TEST_P(WindowManagerTest, ResizedByItItShowsAndReportsAsAtItsOwnSize) {
    const AppWindow* start = launch_with_picture();
    ASSERT_NE(start, nullptr);
    xdrive::ask_window_manager(*start, GetParam().first_state, GetParam().second_state);
    // It may take more than one step to the size it settles on.
    Departure last;
    const auto w = wait_shown_resized(*start, picture_, last);
    ASSERT_TRUE(w && (w->width != picture_width || w->height != picture_height))
        << "fluxbox kept the window at its own size";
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
