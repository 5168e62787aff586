// The benchmark's measurements of one program, each on a fresh run of it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "buttons_run.h"

namespace bench {

struct Subject {
    std::string name;     // "buttons" or "floor"
    std::string program;  // path of the executable
};

struct Settings {
    int rounds = 5;
    double idle_seconds = 5;
    double pacing_seconds = 5;
    double soak_seconds = 60;
    int latency_presses = 60;
    int burst_presses = 1000;
};

// Figure name to value, for one round of one program.
using Figures = std::map<std::string, double>;

// Options that run the subject in the build directory, traced by the probe or not.
harness::RunOptions options_for(const Subject& subject, bool trace);
// The subject's window, found as soon as it is mapped.
std::optional<harness::AppWindow> window_of(const harness::VirtualDisplay& display,
                                            const Subject& subject);
// Ends the run with Escape, as a user would, and waits for the program to go.
void end_run(harness::ButtonsRun& run, const harness::AppWindow& w, const Subject& subject);

// Start-up, idle cost, memory, click latency and the burst, on one run.
Figures measure_interaction(const harness::VirtualDisplay& display, const Subject& subject,
                            const Settings& settings);
// Frame intervals on a traced run; appends every interval seen to `intervals_ms`.
Figures measure_pacing(const harness::VirtualDisplay& display, const Subject& subject,
                       const Settings& settings, std::vector<double>& intervals_ms);
// Resident size under a press every 10 ms.
Figures measure_soak(const harness::VirtualDisplay& display, const Subject& subject,
                     const Settings& settings);

}  // namespace bench
