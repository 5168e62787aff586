// Without MIT-SHM every frame reaches the server as PutImage strips on the program's own
// connection, some of them still on their way as the run ends: an ending the user asked for
// is still success, and a window taken away during the run still ends it with 8.
#include <X11/keysym.h>

#include <ostream>
#include <string>
#include <vector>

#include "window_test.h"

namespace {

constexpr int status_display_lost = 8;

struct Size {
    int width;
    int height;
};

struct Ending {
    const char* name;
    void (*end)(const xdrive::AppWindow&);
};

struct Case {
    Size size;
    Ending ending;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.size.width << " x " << c.size.height << ", " << c.ending.name;
}

void press_escape(const xdrive::AppWindow& w) {
    xdrive::tap_key(w, XK_Escape);
}

// The first four are those whose last strip was refused after the window went, every time.
constexpr Size sizes[] = {{640, 480}, {640, 512}, {600, 450},  {1000, 150}, {200, 150},
                          {320, 240}, {800, 600}, {1024, 768}, {1500, 1100}};
constexpr Ending endings[] = {{"Escape", press_escape}, {"CloseRequest", xdrive::request_close}};

std::vector<Case> cases() {
    std::vector<Case> all;
    for (const Size& size : sizes) {
        for (const Ending& ending : endings) all.push_back({size, ending});
    }
    return all;
}

class NoSharedMemoryTest : public WindowTest {
   protected:
    NoSharedMemoryTest() : WindowTest(xdrive::SharedMemory::withheld) {}

    // Resizes the window and waits for frames painted at the new size. The pointer goes to
    // the window's corner: with no window manager keys go to the window under it.
    bool resized(const xdrive::AppWindow& w, Size size) {
        xdrive::resize(w, size.width, size.height);
        xdrive::move_to(w, 10, 10);
        const bool took = xdrive::wait_until([&] {
            const auto now = xdrive::regain(w);
            return now && now->width == size.width && now->height == size.height;
        });
        const long flips = probe::count_traced(run_->trace(), "flip");
        return took && wait_traced("flip", flips + 3);
    }
};

class NoSharedMemoryEndingTest : public NoSharedMemoryTest,
                                 public testing::WithParamInterface<Case> {};

TEST_P(NoSharedMemoryEndingTest, EndsWithStatusZeroAndSaysNothing) {
    const xdrive::AppWindow* w = launch_ready();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(resized(*w, GetParam().size));
    GetParam().ending.end(*w);
    EXPECT_EQ(program().wait_exit(), 0);
    EXPECT_EQ(program().error_text(), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, NoSharedMemoryEndingTest, testing::ValuesIn(cases()),
                         [](const auto& info) {
                             const Case& c = info.param;
                             return std::to_string(c.size.width) + "x" +
                                    std::to_string(c.size.height) + c.ending.name;
                         });

TEST_F(NoSharedMemoryTest, AWindowDestroyedByAnotherClientStillEndsItWithEight) {
    const xdrive::AppWindow* w = launch_ready();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(resized(*w, sizes[0]));
    xdrive::destroy_window(*w);
    EXPECT_EQ(program().wait_exit(), status_display_lost);
    const std::string error = program().error_text();
    const std::string start =
        "buttons: the window on the display " + display_.name() + " is gone: ";
    EXPECT_EQ(error.rfind(start, 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), error.size() - 1) << "one line: " << error;
}

}  // namespace
