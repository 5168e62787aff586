// The benchmark's measurements of one program, each on a fresh run of it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <memory>

#include "probe_client.h"
#include "process.h"
#include "virtual_display.h"
#include "x_window.h"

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

// One run of the subject in the build directory, traced by the probe or not.
class Run {
   public:
    Run(const xdrive::VirtualDisplay& display, const Subject& subject, bool trace);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    xdrive::Process& process() { return *process_; }
    std::vector<probe::TraceLine> trace() const { return probe::read_trace(trace_path_); }

   private:
    std::string trace_path_;
    std::unique_ptr<xdrive::Process> process_;
};
// The subject's window, found as soon as it is mapped.
std::optional<xdrive::AppWindow> window_of(const xdrive::VirtualDisplay& display,
                                           const Subject& subject);
// Ends the run with Escape, as a user would, and waits for the program to go.
void end_run(Run& run, const xdrive::AppWindow& w, const Subject& subject);

// Start-up, idle cost, memory, click latency and the burst, on one run.
Figures measure_interaction(const xdrive::VirtualDisplay& display, const Subject& subject,
                            const Settings& settings);
// Frame intervals on a traced run, and the label font's check in its start-up; appends
// every interval seen to `intervals_ms`.
Figures measure_pacing(const xdrive::VirtualDisplay& display, const Subject& subject,
                       const Settings& settings, std::vector<double>& intervals_ms);
// Resident size under a press every 10 ms.
Figures measure_soak(const xdrive::VirtualDisplay& display, const Subject& subject,
                     const Settings& settings);

}  // namespace bench
