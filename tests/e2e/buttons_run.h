// The window tests' one product fixture: a run of the built `buttons` in a fresh directory
// with its font, on a virtual display, its pipes, its window once painted, and the probe
// library's trace when asked for.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "probe_client.h"
#include "process.h"
#include "virtual_display.h"
#include "x_window.h"

// How verdana.ttf is put into the fresh directory.
enum class FontEntry {
    copy,       // a copy of `font`
    link,       // a symbolic link to `font`
    fifo,       // a FIFO that nobody writes
    directory,  // an empty directory
};

struct RunOptions {
    std::string program;  // the program to run; empty: the build's
    std::vector<std::string> args;
    bool with_font = true;  // put verdana.ttf into the fresh directory
    std::string font;       // the file it copies or links to; empty: the build's
    FontEntry font_entry = FontEntry::copy;
    std::string fault;                 // a call for the probe to make fail
    bool trace = false;                // let the probe trace flips and events
    std::string hold_end;              // "tick" or "press": the probe holds the ending event back
    bool hold_press = false;           // the probe holds the first press back
    bool both_meet_lost = false;       // the probe makes both threads meet a lost display
    std::string rewrite_font;          // a font the probe writes over verdana.ttf once checked
    std::string display;               // DISPLAY; empty: the virtual display's own name
    std::string stdout_file;           // standard output to this file instead of a pipe
    std::vector<int> closed;           // standard descriptors the program starts without
    bool stdout_terminal = false;      // standard output a terminal in raw mode, not a pipe
    bool nonblocking_stdout = false;   // standard output in non-blocking mode
    bool full_stderr = false;          // standard error a full pipe that nobody reads
    std::vector<std::string> wrapper;  // a command that starts the program, as `stdbuf -oL`
};

class ButtonsRun {
   public:
    ButtonsRun(const xdrive::VirtualDisplay& display, RunOptions options = {});
    ~ButtonsRun();
    ButtonsRun(const ButtonsRun&) = delete;
    ButtonsRun& operator=(const ButtonsRun&) = delete;

    xdrive::Process& process() { return *process_; }
    // Waits for the window and its first painted frame; nothing when that did not happen in
    // time.
    const xdrive::AppWindow* wait_ready(std::chrono::milliseconds limit = xdrive::patience);

    std::vector<probe::TraceLine> trace() const { return probe::read_trace(trace_path_); }

   private:
    const xdrive::VirtualDisplay& display_;
    std::string dir_;
    std::string trace_path_;
    std::unique_ptr<xdrive::Process> process_;
    std::optional<xdrive::AppWindow> window_;
};
