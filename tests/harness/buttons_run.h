// One run of the built `buttons` on a virtual display: its working directory with the
// font, its pipes, its window once painted, and optionally the probe library's trace.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "capture.h"
#include "process.h"
#include "virtual_display.h"
#include "x_window.h"

namespace harness {

// Where the build put the program, its font and the probe library.
std::string build_dir();

struct RunOptions {
    std::string program;  // empty: the built `buttons`
    std::vector<std::string> args;
    std::string cwd;          // empty: a fresh directory, removed afterwards
    bool with_font = true;    // put verdana.ttf into the fresh directory
    std::string fault;        // a call for the probe to make fail
    bool trace = false;       // let the probe trace flips and events
    std::string hold_end;     // "tick" or "press": the probe holds the ending event back
    std::string display;      // DISPLAY; empty: the virtual display's own name
    std::string stdout_file;  // standard output to this file instead of a pipe
    std::vector<int> closed;  // standard descriptors the program starts without
};

struct TraceLine {
    std::int64_t ns;   // monotonic clock
    std::string what;  // "flip", "create_display", "event <type> [<keycode>]"
};

// How many lines of the trace, from `from` on, say exactly `what`.
long count_traced(const std::vector<TraceLine>& trace, const std::string& what,
                  std::size_t from = 0);

class ButtonsRun {
   public:
    ButtonsRun(const VirtualDisplay& display, RunOptions options = {});
    ~ButtonsRun();
    ButtonsRun(const ButtonsRun&) = delete;
    ButtonsRun& operator=(const ButtonsRun&) = delete;

    Process& process() { return *process_; }
    // Waits for the window and its first painted frame; the pointer then rests inside
    // the window, so key presses reach it. Nothing when that did not happen in time.
    const AppWindow* wait_ready(std::chrono::milliseconds limit = patience);

    std::vector<TraceLine> trace() const;

   private:
    std::string own_dir_;
    std::string trace_path_;
    std::unique_ptr<Process> process_;
    Display* x_;
    std::optional<AppWindow> window_;
};

}  // namespace harness
