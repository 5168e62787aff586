// X failures end the process without running the library's exit handler, which cannot shut
// down cleanly once the connection is gone; a request refused while the window is being made
// means the window could not be made.
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "display_guard.h"
#include "exit_status.h"
#include "platform.h"

namespace {

// The main thread and the library's event thread may both meet the failure; one reports.
std::atomic_flag ending = ATOMIC_FLAG_INIT;
std::atomic<bool> creating_window{false};
std::atomic<bool> run_ended{false};
std::atomic<int> ending_status{0};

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

// Click lines leave the program press by press, straight to the descriptor, so none waits in
// a buffer and standard output's lock is never taken here. Without this the X library calls
// exit() from the library's event thread, and the library's exit handler then waits forever
// on the main thread or tears down what it still uses: so _exit rather than exit.
int on_connection_lost(Display* x) {
    if (run_ended) _exit(ending_status);
    let_one_thread_through();
    char line[256];
    std::snprintf(line, sizeof line, "buttons: lost the connection to the display %s\n",
                  DisplayString(x));
    say(line);
    _exit(exit_display_lost);
}

int on_protocol_error(Display* x, XErrorEvent* error) {
    if (run_ended) return 0;
    let_one_thread_through();
    char what[128];
    XGetErrorText(x, error->error_code, what, sizeof what);
    char number[16];
    std::snprintf(number, sizeof number, "%d", error->request_code);
    char request[64];
    XGetErrorDatabaseText(x, "XRequest", number, number, request, sizeof request);
    const bool window_unmade = creating_window;
    // Once the window is up, a refusal that names a window or a drawable means the window is
    // gone: destroyed by another client, or with the connection that made it (xkill), which
    // a frame's request, on the connection that draws, may meet before that one is read.
    const bool window_gone =
        !window_unmade && (error->error_code == BadWindow || error->error_code == BadDrawable);
    char line[416];
    if (window_gone) {
        std::snprintf(line, sizeof line,
                      "buttons: the window on the display %s is gone: %s in %s\n", DisplayString(x),
                      what, request);
    } else {
        std::snprintf(line, sizeof line, "buttons: %sthe display %s refused a request: %s in %s\n",
                      window_unmade ? "could not create the window: " : "", DisplayString(x), what,
                      request);
    }
    say(line);
    _exit(window_unmade ? exit_display : exit_display_lost);
}

}  // namespace

void guard_display() {
    XSetIOErrorHandler(on_connection_lost);
    XSetErrorHandler(on_protocol_error);
}

void keep_ending(int status) {
    ending_status = status;
    run_ended = true;
}

// A GL driver that does not load, or a screen the program cannot use, is refused so.
ALLEGRO_DISPLAY* create_window(int width, int height) {
    creating_window = true;
    ALLEGRO_DISPLAY* const display = al_create_display(width, height);
    creating_window = false;
    return display;
}
