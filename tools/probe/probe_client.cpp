// The probe's settings travel in its environment variables; its trace is one line a call.
#include "probe_client.h"

#include <fstream>
#include <sstream>

namespace probe {

// The child's environment drops inherited entries named in unset_env before it appends those in
// env, so a setting can be cleared here and still be given below.
void attach(xdrive::ProcessSetup& setup, const Options& options) {
    // Done even when no option is set: a PROBE_ variable in the caller's own environment would
    // otherwise reach the child.
    setup.unset_env.insert(setup.unset_env.end(),
                           {"PROBE_FAULT", "PROBE_TRACE", "PROBE_HOLD_END", "PROBE_HOLD_PRESS",
                            "PROBE_BOTH_MEET_LOST", "PROBE_REWRITE_FONT"});
    if (!options.wanted()) return;
    setup.preload.push_back(PROBE_LIBRARY);
    if (!options.fault.empty()) setup.env.emplace_back("PROBE_FAULT", options.fault);
    if (!options.trace.empty()) setup.env.emplace_back("PROBE_TRACE", options.trace);
    if (!options.hold_end.empty()) setup.env.emplace_back("PROBE_HOLD_END", options.hold_end);
    if (options.hold_press) setup.env.emplace_back("PROBE_HOLD_PRESS", "press");
    if (options.both_meet_lost) setup.env.emplace_back("PROBE_BOTH_MEET_LOST", "1");
    if (!options.rewrite_font.empty()) {
        setup.env.emplace_back("PROBE_REWRITE_FONT", options.rewrite_font);
    }
}

// A file that cannot be opened gives an empty trace, as the first getline already fails.
std::vector<TraceLine> read_trace(const std::string& path) {
    std::vector<TraceLine> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        TraceLine t;
        fields >> t.ns;
        // Skips the gap after the number, so that what starts at its first word; getline then
        // keeps inner spaces, as in "event 10 59".
        fields >> std::ws;
        std::getline(fields, t.what);
        lines.push_back(t);
    }
    return lines;
}

std::string traced_event(unsigned type) {
    return "event " + std::to_string(type);
}

std::string traced_key_event(unsigned type, int keycode) {
    return traced_event(type) + " " + std::to_string(keycode);
}

long count_traced(const std::vector<TraceLine>& trace, const std::string& what, std::size_t from) {
    long count = 0;
    // The whole text must match: "event 10" does not count a line "event 10 59". A from at or past
    // the end gives 0.
    for (std::size_t i = from; i < trace.size(); ++i) count += trace[i].what == what;
    return count;
}

}  // namespace probe
