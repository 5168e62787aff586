// Launching `buttons` the way the tests, the demonstration and the benchmark need it.
#include "buttons_run.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace harness {

namespace fs = std::filesystem;

std::string build_dir() {
    return BUTTONS_BUILD_DIR;
}

namespace {

// mkdtemp replaces the X's in place, so the same string then holds the new directory's path; an
// empty string means none could be made.
std::string make_temp_dir() {
    std::string pattern = (fs::temp_directory_path() / "buttons-run-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string{};
}

}  // namespace

ButtonsRun::ButtonsRun(const VirtualDisplay& display, RunOptions options) : x_(display.x()) {
    std::string cwd = options.cwd;
    // own_dir_ is set only for directories made here, so the destructor never removes a working
    // directory the caller named.
    if (cwd.empty()) {
        own_dir_ = make_temp_dir();
        cwd = own_dir_;
        if (options.with_font) {
            fs::copy_file(build_dir() + "/verdana.ttf", cwd + "/verdana.ttf");
        }
    }

    ProcessSetup setup;
    setup.program = options.program.empty() ? build_dir() + "/buttons" : options.program;
    setup.args = options.args;
    setup.cwd = cwd;
    setup.env.emplace_back("DISPLAY", options.display.empty() ? display.name() : options.display);
    setup.stdout_file = options.stdout_file;
    setup.closed = options.closed;
    // Dropped from the inherited environment, so that a fault, trace or hold reaches the program
    // only when this run's options ask for it.
    setup.unset_env = {"BUTTONS_FAULT", "BUTTONS_TRACE", "BUTTONS_HOLD_END", "LD_PRELOAD"};
    // What the caller's BUTTONS_PRELOAD names is preloaded too, ahead of the probe.
    const char* const extra = std::getenv("BUTTONS_PRELOAD");
    std::string preload = extra != nullptr ? extra : "";
    // With BUTTONS_PRELOAD set to "a.so" and a fault asked for, the list becomes "a.so:" followed
    // by the probe's path; with neither, LD_PRELOAD is not set.
    if (!options.fault.empty() || options.trace || !options.hold_end.empty()) {
        preload += (preload.empty() ? "" : ":") + build_dir() + "/tests/libprobe.so";
    }
    if (!preload.empty()) setup.env.emplace_back("LD_PRELOAD", preload);
    if (!options.fault.empty()) setup.env.emplace_back("BUTTONS_FAULT", options.fault);
    if (!options.hold_end.empty()) setup.env.emplace_back("BUTTONS_HOLD_END", options.hold_end);
    if (options.trace) {
        // A caller's own working directory stays free of the trace, which goes with this object:
        // read it before the run is destroyed.
        if (own_dir_.empty()) own_dir_ = make_temp_dir();
        trace_path_ = own_dir_ + "/trace";
        setup.env.emplace_back("BUTTONS_TRACE", trace_path_);
    }
    process_ = std::make_unique<Process>(setup);
}

ButtonsRun::~ButtonsRun() {
    // The process goes before the directory it runs in and traces to.
    process_.reset();
    if (!own_dir_.empty()) {
        std::error_code ignored;
        fs::remove_all(own_dir_, ignored);
    }
}

const AppWindow* ButtonsRun::wait_ready(std::chrono::milliseconds limit) {
    // One deadline covers both waits: of a 10 s limit, a window found after 3 s leaves 7 s for the
    // paint.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    window_ = find_window(x_, "buttons", limit);
    if (!window_) return nullptr;
    // The full-window button's uncovered corner turns grey 231 with the first frame,
    // which is painted only after every event source is registered.
    const bool painted = wait_until(
        [&] {
            const Image shot = capture(*window_);
            return !shot.empty() && shot.at(700, 20) == grey(231);
        },
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                              std::chrono::steady_clock::now()));
    if (!painted) return nullptr;
    move_to(*window_, window_->width / 2, window_->height / 2);
    // Points into this object, so it is valid only while the run lives, and another call
    // overwrites what it points to.
    return &*window_;
}

long count_traced(const std::vector<TraceLine>& trace, const std::string& what, std::size_t from) {
    long count = 0;
    for (std::size_t i = from; i < trace.size(); ++i) count += trace[i].what == what;
    return count;
}

// Reads the file afresh on each call, so it can be polled; without a trace file the result is
// empty.
std::vector<TraceLine> ButtonsRun::trace() const {
    std::vector<TraceLine> lines;
    std::ifstream in(trace_path_);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        TraceLine t;
        fields >> t.ns;
        // Skips the blank after the time, so "123 event 10 38" gives 123 and "event 10 38", which
        // count_traced compares whole.
        fields >> std::ws;
        std::getline(fields, t.what);
        lines.push_back(t);
    }
    return lines;
}

}  // namespace harness
