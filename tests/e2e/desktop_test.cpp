// A misbehaving desktop: the X server going away, the client dropped, a screen the program
// cannot use, no GL driver, closed standard streams, and an output that fails, closes or
// meets a file-size limit. The program ends promptly with its own status and one line on
// standard error, or goes on unharmed.
#include <X11/keysym.h>
#include <allegro5/allegro.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "proc_field.h"
#include "window_test.h"

namespace {

constexpr int status_no_window = 4;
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
        xdrive::click(*w, on_first_stair.x, on_first_stair.y);
        xdrive::click(*w, on_last_stair.x, on_last_stair.y);
        // Every line is out before the server goes.
        const std::size_t lines = lines_at(on_first_stair.x, on_first_stair.y).size() +
                                  lines_at(on_last_stair.x, on_last_stair.y).size();
        for (std::size_t i = 0; i < lines; ++i) ASSERT_TRUE(run.process().read_line());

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

// Once the window is up, whatever the server does to it ends the run as a display lost,
// never as a window that could not be made.
// A line on standard error: these words, the display's name, then these.
struct Said {
    const char* before;
    const char* after;
};
constexpr Said connection_lost{"lost the connection to the display ", "\n"};
constexpr Said window_gone{"the window on the display ", " is gone: "};

struct Taken {
    const char* name;
    void (*take)(const xdrive::AppWindow&);
    std::vector<Said> says;  // any of them
};

void PrintTo(const Taken& t, std::ostream* os) {
    *os << t.name;
}

class TakenAwayTest : public WindowTest, public testing::WithParamInterface<Taken> {};

TEST_P(TakenAwayTest, ItEndsWithEveryLinePrinted) {
    const xdrive::AppWindow* w = launch_ready();
    ASSERT_NE(w, nullptr);
    xdrive::click(*w, on_first_stair.x, on_first_stair.y);
    xdrive::click(*w, on_window_button_alone.x, on_window_button_alone.y);
    // A press still on its way when the connection goes is lost with it; these are not.
    expect_report_of(on_first_stair);
    expect_report_of(on_window_button_alone);
    GetParam().take(*w);
    EXPECT_EQ(program().wait_exit(), status_display_lost);
    EXPECT_EQ(program().take_output(), "");
    const std::string error = program().error_text();
    EXPECT_EQ(lines_in(error), 1) << error;
    const auto said = [&](const Said& line) {
        return error.find(std::string("buttons: ") + line.before + display_.name() + line.after) !=
               std::string::npos;
    };
    EXPECT_TRUE(std::any_of(GetParam().says.begin(), GetParam().says.end(), said)) << error;
    EXPECT_EQ(error.find("could not create the window"), std::string::npos) << error;
}

// Dropped, the program may first meet the window gone on the connection that draws, before
// the one the server closed is read. Destroyed, the window's next request, a frame's or its
// watch's, is refused.
INSTANTIATE_TEST_SUITE_P(
    ByTheServer, TakenAwayTest,
    testing::Values(Taken{"Dropped", xdrive::drop_client, {connection_lost, window_gone}},
                    Taken{"WindowDestroyed", xdrive::destroy_window, {window_gone}}),
    [](const auto& info) { return std::string(info.param.name); });

// The server refuses a request while the window is being made: the window could not be
// created, whatever the request was.
TEST(DesktopScreenTest, ASecondScreenItCannotUseEndsItWithoutAHang) {
    xdrive::VirtualDisplay display(2);
    ASSERT_TRUE(display.ok()) << display.error();
    RunOptions options;
    options.display = display.name() + ".1";
    ButtonsRun run(display, options);
    EXPECT_EQ(run.process().wait_exit(), status_no_window);
    EXPECT_EQ(run.process().take_output(), "");
    const std::string error = run.process().error_text();
    EXPECT_EQ(lines_in(error), 1) << error;
    EXPECT_NE(error.find("could not create the window: the display " + display.name() +
                         ".1 refused a request"),
              std::string::npos)
        << error;
}

struct Driver {
    const char* name;
    std::vector<std::string> environment;  // given through env(1)
};

void PrintTo(const Driver& d, std::ostream* os) {
    *os << d.name;
}

class NoGlDriverTest : public WindowTest, public testing::WithParamInterface<Driver> {};

// Mesa that finds no driver to use makes the server refuse a GLX request as the window is
// made (Xvfb refuses indirect GLX too): the window could not be created. Mesa may say why in
// lines of its own.
TEST_P(NoGlDriverTest, ItEndsWithTheStatusOfAWindowNotCreated) {
    RunOptions options;
    options.wrapper = {"env"};
    for (const std::string& setting : GetParam().environment) options.wrapper.push_back(setting);
    launch(options);
    EXPECT_EQ(program().wait_exit(), status_no_window);
    EXPECT_EQ(program().take_output(), "");
    const std::string error = program().error_text();
    EXPECT_NE(error.find("buttons: could not create the window: the display " + display_.name() +
                         " refused a request"),
              std::string::npos)
        << error;
}

INSTANTIATE_TEST_SUITE_P(Mesa, NoGlDriverTest,
                         testing::Values(Driver{"UnknownGalliumDriver",
                                                {"GALLIUM_DRIVER=none-such"}},
                                         Driver{"IndirectOnly", {"LIBGL_ALWAYS_INDIRECT=1"}}),
                         [](const auto& info) { return std::string(info.param.name); });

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

struct Buffering {
    const char* name;
    std::vector<std::string> wrapper;  // what starts the program
};

void PrintTo(const Buffering& b, std::ostream* os) {
    *os << b.name;
}

class FullDiskTest : public WindowTest, public testing::WithParamInterface<Buffering> {};

// Standard output is buffered whole on a file, by line on a terminal (and where `stdbuf`
// says so), or not at all: whichever way, a line the device refuses ends the run.
TEST_P(FullDiskTest, AFullDiskEndsItWithAStatusOfItsOwnAndOneLine) {
    RunOptions options;
    options.stdout_file = "/dev/full";
    options.wrapper = GetParam().wrapper;
    const xdrive::AppWindow* w = launch_ready(options);
    ASSERT_NE(w, nullptr);
    xdrive::click(*w, on_first_stair.x, on_first_stair.y);
    EXPECT_EQ(program().wait_exit(), status_output_failed);
    const std::string error = program().error_text();
    EXPECT_EQ(lines_in(error), 1) << error;
    EXPECT_NE(error.find("could not write to standard output"), std::string::npos) << error;
    EXPECT_NE(error.find(std::strerror(ENOSPC)), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Buffers, FullDiskTest,
                         testing::Values(Buffering{"Whole", {}},
                                         Buffering{"ByLine", {"stdbuf", "-oL"}},
                                         Buffering{"None", {"stdbuf", "-o0"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file-size limit is a full disk to the user: the write past it fails, the run ends with
// the same status and a line, and the file holds every byte up to the limit, the torn
// part of the last line among them.
TEST_F(WindowTest, AFileSizeLimitEndsItLikeAFullDisk) {
    std::string dir = (std::filesystem::temp_directory_path() / "buttons-fsize-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    RunOptions options;
    options.stdout_file = dir + "/clicks";
    // One block of 512 bytes: the press that goes past it is cut.
    options.wrapper = {"sh", "-c", "ulimit -f 1 && exec \"$0\""};
    const xdrive::AppWindow* w = launch_ready(options);
    ASSERT_NE(w, nullptr);
    std::string report;
    for (const std::string& line : lines_at(on_first_stair.x, on_first_stair.y)) {
        report += line + "\n";
    }
    std::string expected;
    while (expected.size() < 512) {
        xdrive::click(*w, on_first_stair.x, on_first_stair.y);
        expected += report;
    }
    EXPECT_EQ(program().wait_exit(), status_output_failed);
    const std::string error = program().error_text();
    EXPECT_EQ(lines_in(error), 1) << error;
    EXPECT_NE(error.find("could not write to standard output"), std::string::npos) << error;
    EXPECT_NE(error.find(std::strerror(EFBIG)), std::string::npos) << error;
    std::ifstream file(options.stdout_file, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(file)),
                              std::istreambuf_iterator<char>());
    EXPECT_EQ(written, expected.substr(0, 512));
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

// Presses queued behind the one whose lines the device refused fall into its batch: the
// failure is said once, not once a press.
TEST_F(WindowTest, AFailedOutputIsSaidOnceForItsWholeBatch) {
    RunOptions options;
    options.stdout_file = "/dev/full";
    options.hold_press = true;
    options.trace = true;
    const xdrive::AppWindow* w = launch_ready(options);
    ASSERT_NE(w, nullptr);
    xdrive::click(*w, on_first_stair.x, on_first_stair.y);
    ASSERT_TRUE(wait_traced("holding", 1));
    xdrive::click(*w, on_last_stair.x, on_last_stair.y);
    EXPECT_EQ(program().wait_exit(), status_output_failed);
    EXPECT_EQ(
        probe::count_traced(run_->trace(), probe::traced_event(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN)), 2)
        << "both presses in the batch";
    const std::string error = program().error_text();
    EXPECT_EQ(lines_in(error), 1) << error;
}

// A write into the socket of a server that has gone must reach the program's handler
// rather than end it by SIGPIPE without a word; the race is rare, so the disposition
// itself is what is looked at: the mask of ignored signals, in hexadecimal, in /proc.
TEST_F(WindowTest, SigpipeIsIgnoredWhileTheWindowIsUp) {
    const xdrive::AppWindow* w = launch_ready();
    ASSERT_NE(w, nullptr);
    const std::optional<std::string> ignored =
        xdrive::proc_field(program().pid(), "status", "SigIgn:");
    ASSERT_TRUE(ignored);
    EXPECT_NE(std::stoull(*ignored, nullptr, 16) & (1ull << (SIGPIPE - 1)), 0u) << *ignored;
}

// The main thread and the library's event thread both meet the lost connection, on purpose:
// one of them says so, once.
TEST_F(WindowTest, BothThreadsMeetingALostDisplayGiveOneLine) {
    RunOptions options;
    options.both_meet_lost = true;
    options.trace = true;
    const xdrive::AppWindow* w = launch_ready(options);
    ASSERT_NE(w, nullptr);
    display_.kill_server(SIGKILL);
    EXPECT_EQ(program().wait_exit(), status_display_lost);
    const std::vector<probe::TraceLine> trace = run_->trace();
    EXPECT_EQ(probe::count_traced(trace, "lost display main"), 1);
    EXPECT_EQ(probe::count_traced(trace, "lost display other"), 1);
    const std::string error = program().error_text();
    EXPECT_EQ(lines_in(error), 1) << error;
}

TEST_F(WindowTest, LinesReachThePipeAtOnceAndAReaderThatClosesItEndsItBySigpipe) {
    const xdrive::AppWindow* w = launch_ready();
    ASSERT_NE(w, nullptr);
    const Point& p = on_window_button_alone;
    xdrive::click(*w, p.x, p.y);
    EXPECT_EQ(program().read_line(), lines_at(p.x, p.y).front());
    EXPECT_TRUE(program().running());
    program().close_output();
    xdrive::click(*w, p.x, p.y);
    EXPECT_EQ(program().wait_exit(), 128 + SIGPIPE);
    EXPECT_EQ(program().error_text(), "") << "a writer ended by SIGPIPE says nothing";
}

}  // namespace
