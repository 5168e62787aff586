// Standard output and error that are slow to take the lines, or refuse them: a reader that
// comes late to a pipe or a terminal in non-blocking mode, a pipe left full when the display
// goes, a write that takes nothing, and standard error full when the display goes. Nothing
// is lost or torn, and the program neither ends early nor hangs.
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include "proc_field.h"
#include "window_test.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr int status_display_lost = 8;
constexpr int status_output_failed = 9;

// Presses that alternate two points whose reports differ, so that a lost, doubled or
// swapped press shows; returns the lines they must give, in order.
std::vector<std::string> alternating_presses(const xdrive::AppWindow& w, int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        const Point& p = i % 2 != 0 ? on_last_stair : on_first_stair;
        xdrive::click(w, p.x, p.y);
        for (const auto& line : lines_at(p.x, p.y)) lines.push_back(line);
    }
    return lines;
}

std::size_t bytes_of(const std::vector<std::string>& lines) {
    std::size_t bytes = 0;
    for (const std::string& line : lines) bytes += line.size() + 1;
    return bytes;
}

// The first line that differs, if any, rather than thousands of lines side by side.
void expect_lines(const std::vector<std::string>& got, const std::vector<std::string>& expected) {
    const auto differ = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
    if (differ.first == got.end() && differ.second == expected.end()) return;
    ADD_FAILURE() << "line " << differ.first - got.begin() << " of " << expected.size() << " (of "
                  << got.size() << " read): \""
                  << (differ.first == got.end() ? "(none)" : *differ.first) << "\", expected \""
                  << (differ.second == expected.end() ? "(none)" : *differ.second) << "\"";
}

// More than a pipe or a terminal holds: 2,000 presses on stairs give two lines or more each,
// some 80 KB.
constexpr int presses_beyond_a_pipe = 2000;
constexpr std::size_t pipe_bytes = 65536;  // Linux's default

// Whether the pipe is full but for part of one page: the program's next write must wait.
bool pipe_full(xdrive::Process& p) {
    constexpr std::size_t page = 4096;
    return p.unread_output() + page >= p.output_capacity();
}

// The status flags of a descriptor of a running process, given in octal in /proc.
std::optional<long> flags_of(pid_t pid, int fd) {
    const std::optional<std::string> flags =
        xdrive::proc_field(pid, "fdinfo/" + std::to_string(fd), "flags:");
    if (!flags) return std::nullopt;
    return std::stol(*flags, nullptr, 8);
}

struct LateReader {
    const char* name;
    bool terminal;  // standard output a terminal in raw mode, else a pipe
};

void PrintTo(const LateReader& r, std::ostream* os) {
    *os << r.name;
}

class LateReaderTest : public WindowTest, public testing::WithParamInterface<LateReader> {};

// A launcher may hand over standard output in non-blocking mode; a reader that is alive but
// late is not a failed output. The lines wait for it, as they would if it blocked. A full
// terminal, unlike a pipe, takes part of a write: the rest must follow, not the whole again.
TEST_P(LateReaderTest, GetsEveryLineWholeAndInOrder) {
    RunOptions options;
    options.stdout_terminal = GetParam().terminal;
    options.nonblocking_stdout = true;
    const xdrive::AppWindow* w = launch_ready(options);
    ASSERT_NE(w, nullptr);
    const auto reader_starts = steady_clock::now() + milliseconds(2500);
    const std::vector<std::string> expected = alternating_presses(*w, presses_beyond_a_pipe);
    ASSERT_GT(bytes_of(expected), pipe_bytes) << "no more than a pipe holds";
    if (!GetParam().terminal) {
        ASSERT_TRUE(xdrive::wait_until([&] { return pipe_full(program()); }))
            << program().unread_output() << " bytes in a pipe of " << program().output_capacity();
    }
    std::this_thread::sleep_until(reader_starts);

    EXPECT_TRUE(program().running());
    // The descriptor is shared with whoever handed it over: its flags stay as they were.
    const std::optional<long> flags = flags_of(program().pid(), STDOUT_FILENO);
    ASSERT_TRUE(flags);
    EXPECT_NE(*flags & O_NONBLOCK, 0);
    expect_lines(read_lines(expected.size()), expected);

    // The run went on: presses after the wait are reported, and Escape ends it.
    xdrive::click(*w, on_window_button_alone.x, on_window_button_alone.y);
    expect_report_of(on_window_button_alone);
    xdrive::tap_key(*w, XK_Escape);
    EXPECT_EQ(program().wait_exit(), 0);
    EXPECT_EQ(program().take_output(), "");
    EXPECT_EQ(program().error_text(), "");
}

INSTANTIATE_TEST_SUITE_P(Outputs, LateReaderTest,
                         testing::Values(LateReader{"Pipe", false}, LateReader{"Terminal", true}),
                         [](const auto& info) { return std::string(info.param.name); });

class FullPipeTest : public WindowTest, public testing::WithParamInterface<bool> {};

// The main thread waits on the full pipe when the display goes; the thread that meets the
// failure must not wait for it. The lines already in the pipe are whole and in order.
TEST_P(FullPipeTest, TheDisplayGoingAwayEndsItThoughNobodyReads) {
    RunOptions options;
    options.nonblocking_stdout = GetParam();
    const xdrive::AppWindow* w = launch_ready(options);
    ASSERT_NE(w, nullptr);
    const std::vector<std::string> expected = alternating_presses(*w, presses_beyond_a_pipe);
    ASSERT_TRUE(xdrive::wait_until([&] { return pipe_full(program()); }))
        << program().unread_output() << " bytes in a pipe of " << program().output_capacity();

    const auto killed = steady_clock::now();
    display_.kill_server(SIGKILL);
    EXPECT_EQ(program().wait_exit(), status_display_lost);
    // Reported, not asserted: how long it takes depends on the machine.
    const auto took = std::chrono::duration<double>(steady_clock::now() - killed).count();
    RecordProperty("seconds_to_end", std::to_string(took));

    const std::string error = program().error_text();
    EXPECT_NE(error.find("lost the connection to the display"), std::string::npos) << error;
    const std::string out = program().take_output();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), '\n') << "the last line is torn";
    std::vector<std::string> got;
    for (size_t from = 0; from < out.size();) {
        const size_t end = std::min(out.find('\n', from), out.size());
        got.push_back(out.substr(from, end - from));
        from = end + 1;
    }
    ASSERT_LE(got.size(), expected.size());
    EXPECT_EQ(got, std::vector<std::string>(expected.begin(), expected.begin() + got.size()));
}

INSTANTIATE_TEST_SUITE_P(Pipes, FullPipeTest, testing::Values(false, true), [](const auto& info) {
    return std::string(info.param ? "NonBlocking" : "Blocking");
});

// A device may take nothing and report no error: that is an I/O error, said as one.
TEST_F(WindowTest, AWriteThatTakesNothingEndsItWithAnInputOutputError) {
    RunOptions options;
    options.fault = "write";
    const xdrive::AppWindow* w = launch_ready(options);
    ASSERT_NE(w, nullptr);
    xdrive::click(*w, on_first_stair.x, on_first_stair.y);
    EXPECT_EQ(program().wait_exit(), status_output_failed);
    const std::string error = program().error_text();
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_NE(error.find("could not write to standard output: " + std::string(std::strerror(EIO))),
              std::string::npos)
        << error;
}

// The line that says the display went away must not wait for a reader that never comes.
TEST_F(WindowTest, ALostDisplayEndsItThoughStandardErrorIsFullAndUnread) {
    RunOptions options;
    options.full_stderr = true;
    const xdrive::AppWindow* w = launch_ready(options);
    ASSERT_NE(w, nullptr);
    const auto killed = steady_clock::now();
    display_.kill_server(SIGKILL);
    EXPECT_EQ(program().wait_exit(), status_display_lost);
    // Reported, not asserted: how long it takes depends on the machine.
    const auto took = std::chrono::duration<double>(steady_clock::now() - killed).count();
    RecordProperty("seconds_to_end", std::to_string(took));
}

}  // namespace
