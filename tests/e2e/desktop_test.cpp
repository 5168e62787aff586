// A misbehaving desktop: the X server going away, the client dropped, a screen the program
// cannot use, closed standard streams, and an output that fails or closes. The program
// ends promptly with its own status and one line on standard error, or goes on unharmed.
#include <X11/keysym.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "window_test.h"

namespace {

constexpr int status_display_lost = 8;
constexpr int status_output_failed = 9;

long lines_in(const std::string& text) {
    return std::count(text.begin(), text.end(), '\n');
}

// Where a descriptor of a running process leads.
std::string target_of(pid_t pid, int fd) {
    std::error_code error;
    return std::filesystem::read_symlink(
               "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), error)
        .string();
}

TEST(DesktopGoneTest, TheServerGoingAwayEndsItWithTheLinesIntact) {
    // Once a tear-down race crashed it now and then, so this goes round several times,
    // the server shutting down in some rounds and simply vanishing in others.
    for (int round = 0; round < 6; ++round) {
        const int signal = round % 2 == 0 ? SIGTERM : SIGKILL;
        SCOPED_TRACE("round " + std::to_string(round) + ", Xvfb ended by " + strsignal(signal));
        xdrive::VirtualDisplay display;
        ASSERT_TRUE(display.ok()) << display.error();
        ButtonsRun run(display);
        const xdrive::AppWindow* w = run.wait_ready();
        ASSERT_NE(w, nullptr) << run.process().error_text();
        xdrive::click(*w, 10, 10);
        xdrive::click(*w, 400, 300);
        // Every line is out before the server goes.
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(run.process().read_line());

        display.kill_server(signal);
        EXPECT_EQ(run.process().wait_exit(), status_display_lost);
        EXPECT_EQ(run.process().take_output(), "");
        const std::string error = run.process().error_text();
        EXPECT_EQ(lines_in(error), 1) << error;
        EXPECT_NE(error.find("lost the connection to the display " + display.name()),
                  std::string::npos)
            << error;
    }
}

TEST_F(WindowTest, DroppedByTheServerItEndsWithEveryLinePrinted) {
    const xdrive::AppWindow* w = launch_ready();
    ASSERT_NE(w, nullptr);
    xdrive::click(*w, 10, 10);
    xdrive::click(*w, 700, 20);
    // A press still on its way when the connection goes is lost with it; these are not.
    EXPECT_EQ(read_press_report(), lines_for({1, 11}));
    EXPECT_EQ(read_press_report(), lines_for({11}));
    xdrive::drop_client(*w);
    EXPECT_EQ(program().wait_exit(), status_display_lost);
    EXPECT_EQ(program().take_output(), "");
    const std::string error = program().error_text();
    EXPECT_EQ(lines_in(error), 1) << error;
    EXPECT_NE(error.find("lost the connection"), std::string::npos) << error;
}

TEST(DesktopScreenTest, ASecondScreenItCannotUseEndsItWithoutAHang) {
    xdrive::VirtualDisplay display(2);
    ASSERT_TRUE(display.ok()) << display.error();
    RunOptions options;
    options.display = display.name() + ".1";
    ButtonsRun run(display, options);
    EXPECT_EQ(run.process().wait_exit(), status_display_lost);
    EXPECT_EQ(run.process().take_output(), "");
    const std::string error = run.process().error_text();
    EXPECT_EQ(lines_in(error), 1) << error;
    EXPECT_NE(error.find("refused a request"), std::string::npos) << error;
}

struct Closed {
    const char* name;
    std::vector<int> fds;
    bool with_font;
};

void PrintTo(const Closed& c, std::ostream* os) {
    *os << c.name;
}

class ClosedStreamsTest : public WindowTest, public testing::WithParamInterface<Closed> {};

// Before, a closed stream's number went to the display connection: click lines were
// written into it and the program stopped hearing Escape.
TEST_P(ClosedStreamsTest, TheNullDeviceTakesTheirPlaceAndItRunsAsAlways) {
    RunOptions options;
    options.closed = GetParam().fds;
    options.with_font = GetParam().with_font;
    const xdrive::AppWindow* w = launch_ready(options);
    ASSERT_NE(w, nullptr);
    for (int fd : GetParam().fds) {
        EXPECT_EQ(target_of(program().pid(), fd), "/dev/null") << "descriptor " << fd;
    }
    for (int i = 0; i < 20; ++i) xdrive::click(*w, 10 + 20 * i, 10 + 20 * i);
    xdrive::tap_key(*w, XK_Escape);
    EXPECT_EQ(program().wait_exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, ClosedStreamsTest,
    testing::Values(Closed{"Output", {STDOUT_FILENO}, true},
                    Closed{"ErrorWithoutTheFont", {STDERR_FILENO}, false},
                    Closed{"All", {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, AFullDiskEndsItWithAStatusOfItsOwnAndOneLine) {
    RunOptions options;
    options.stdout_file = "/dev/full";
    const xdrive::AppWindow* w = launch_ready(options);
    ASSERT_NE(w, nullptr);
    xdrive::click(*w, 10, 10);
    EXPECT_EQ(program().wait_exit(), status_output_failed);
    const std::string error = program().error_text();
    EXPECT_EQ(lines_in(error), 1) << error;
    EXPECT_NE(error.find("could not write to standard output"), std::string::npos) << error;
    EXPECT_NE(error.find(std::strerror(ENOSPC)), std::string::npos) << error;
}

TEST_F(WindowTest, LinesReachThePipeAtOnceAndAReaderThatClosesItEndsItBySigpipe) {
    const xdrive::AppWindow* w = launch_ready();
    ASSERT_NE(w, nullptr);
    xdrive::click(*w, 700, 20);
    EXPECT_EQ(program().read_line(), "Button #11 clicked.");
    EXPECT_TRUE(program().running());
    program().close_output();
    xdrive::click(*w, 700, 20);
    EXPECT_EQ(program().wait_exit(), 128 + SIGPIPE);
}

}  // namespace
