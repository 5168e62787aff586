// Closed standard streams get the null device; X failures end the process without running
// the library's exit handler, which cannot shut down cleanly once the connection is gone.
#include "desktop_guard.h"

#include <cstdio>

#include "exit_status.h"

#if defined(_WIN32)

#include <cstdlib>

bool open_missing_std_streams() {
    return true;
}

void end_by_broken_pipe() {
    std::exit(exit_output_failed);
}

#else

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

void end_by_broken_pipe() {
    std::signal(SIGPIPE, SIG_DFL);
    std::raise(SIGPIPE);
    _exit(exit_output_failed);  // only if the signal was blocked
}

bool open_missing_std_streams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is this one, since those below it are open by now.
        if (open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) != fd) return false;
    }
    return true;
}

#endif

#if defined(BUTTONS_X11)

#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace {

// The main thread and the library's event thread may both meet the failure; one reports.
std::atomic_flag ending = ATOMIC_FLAG_INIT;
std::atomic<bool> creating_window{false};

// Lets the first thread through; any other waits here for it to end the process.
void let_one_thread_through() {
    if (!ending.test_and_set()) return;
    for (;;) pause();
}

// The main thread may be inside a write to standard error when the display goes, holding
// the stream's lock, so the line bypasses stdio. A reader that takes nothing gets a second
// to make room; the status says what happened either way.
void say(const char* line) {
    pollfd err{STDERR_FILENO, POLLOUT, 0};
    if (poll(&err, 1, 1000) != 1 || (err.revents & POLLOUT) == 0) return;
    (void)!write(STDERR_FILENO, line, std::strlen(line));
}

// Click lines leave the program press by press, straight to the descriptor (line_output),
// so none waits in a buffer and standard output's lock is never taken here. The library's
// shutdown must not run, so _exit rather than exit.
[[noreturn]] void end_now(ExitStatus status) {
    _exit(status);
}

int on_connection_lost(Display* x) {
    let_one_thread_through();
    char line[256];
    std::snprintf(line, sizeof line, "buttons: lost the connection to the display %s\n",
                  DisplayString(x));
    say(line);
    end_now(exit_display_lost);
}

int on_protocol_error(Display* x, XErrorEvent* error) {
    // The server destroys the window only with the connection that made it, once it has
    // closed that connection (xkill). Drawing goes through another connection, so a frame's
    // request on the window may be refused before the closed one is read: the same loss.
    const bool window_gone = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (window_gone && !creating_window) return on_connection_lost(x);
    let_one_thread_through();
    char what[128];
    XGetErrorText(x, error->error_code, what, sizeof what);
    char number[16];
    std::snprintf(number, sizeof number, "%d", error->request_code);
    char request[64];
    XGetErrorDatabaseText(x, "XRequest", number, number, request, sizeof request);
    const bool window_unmade = creating_window;
    char line[416];
    std::snprintf(line, sizeof line, "buttons: %sthe display %s refused a request: %s in %s\n",
                  window_unmade ? "could not create the window: " : "", DisplayString(x), what,
                  request);
    say(line);
    end_now(window_unmade ? exit_display : exit_display_lost);
}

}  // namespace

void end_on_display_failure() {
    std::signal(SIGPIPE, SIG_IGN);
    XSetIOErrorHandler(on_connection_lost);
    XSetErrorHandler(on_protocol_error);
}

void set_creating_window(bool creating) {
    creating_window = creating;
}

#else

void end_on_display_failure() {}

void set_creating_window(bool) {}

#endif
