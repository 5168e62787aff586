// Using the probe from outside: preloading it into a program about to start, with what it
// is to do, and reading back its trace.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "process.h"

namespace probe {

struct Options {
    std::string fault;        // a call to make fail
    std::string trace;        // a file to trace flips and events into; empty: no trace
    std::string hold_end;     // "tick" or "press": hold the ending event back until one is queued
    bool hold_press = false;  // hold the first press back until another is queued
    bool both_meet_lost = false;  // make both threads meet a lost display connection
    std::string rewrite_font{};   // a font to write over verdana.ttf once it has been checked
    bool wanted() const {
        return !fault.empty() || !trace.empty() || !hold_end.empty() || hold_press ||
               both_meet_lost || !rewrite_font.empty();
    }
};

// Preloads the probe into the process `setup` will start, when `options` want it at all.
void attach(xdrive::ProcessSetup& setup, const Options& options);

struct TraceLine {
    std::int64_t ns;  // monotonic clock
    // "flip", "create_display", "event <type> [<keycode>]", "keyboard registered", "holding",
    // "lost display main", "pause other", "exit main", ...
    std::string what;
};

std::vector<TraceLine> read_trace(const std::string& path);

// The trace's line for an event taken off the queue, by Allegro's event type
// (ALLEGRO_EVENT_TIMER, ...), and for a key event with its key code (ALLEGRO_KEY_ESCAPE, ...).
std::string traced_event(unsigned type);
std::string traced_key_event(unsigned type, int keycode);

// How many lines of the trace, from `from` on, say exactly `what`.
long count_traced(const std::vector<TraceLine>& trace, const std::string& what,
                  std::size_t from = 0);

}  // namespace probe
