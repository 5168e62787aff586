// Each phase starts the program on the benchmark's Xvfb, measures from outside through
// the X server, /proc and the pipe, and ends the program with Escape.
#include "phases.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <thread>

#include "launch.h"
#include "layout_points.h"
#include "measure.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// Both programs answer a press here with exactly one line: buttons where its full-window
// button lies alone. A layout whose stairs cover the whole window leaves no such point, and
// the far corner stands in, where buttons answers with more lines than the floor.
const layout_points::Point answer = layout_points::window_button_only().value_or(
    layout_points::Point{window_width - 1, window_height - 1});
const int answer_x = answer.x;
const int answer_y = answer.y;
// Where the first stair lies, for the first presses of a run.
const layout_points::Point first_stair = layout_points::centre_of(stair_button(0));

int drain(xdrive::Process& program, std::chrono::milliseconds quiet) {
    int lines = 0;
    while (program.read_line(quiet)) ++lines;
    return lines;
}

// Presses the first stair every few milliseconds until a line answers, so that what follows
// reaches a program that listens; the answers are drained. Milliseconds from `start`
// to the first answer, or -1 if none came.
double wait_interactive(const xdrive::VirtualDisplay& display, xdrive::Process& program,
                        Clock::time_point start) {
    // No window manager: the window lies at the screen's origin.
    const xdrive::AppWindow screen{display.connection(), 0, 0, 0, window_width, window_height};
    std::optional<std::string> answer;
    while (!answer && program.running() && ms_since(start) < 60000) {
        xdrive::click(screen, first_stair.x, first_stair.y);
        answer = program.read_line(std::chrono::milliseconds(3));
    }
    const double elapsed = ms_since(start);
    drain(program, std::chrono::milliseconds(200));
    return answer ? elapsed : -1;
}

// The label font's check in start-up: from the FreeType library it makes (Allegro's own is
// made earlier and kept) to its last label measured with Allegro, or to that library's
// release if it measures none; -1 for a program without one.
double font_check_ms(const std::vector<probe::TraceLine>& trace) {
    std::int64_t made = -1;
    std::int64_t done = -1;
    for (const probe::TraceLine& t : trace) {
        if (t.what == "flip") break;
        if (t.what == "ft_init") made = t.ns;
        if (t.what == "ft_done" || t.what == "text_dimensions") done = t.ns;
    }
    return made >= 0 && done > made ? (done - made) / 1e6 : -1;
}

}  // namespace

Run::Run(const xdrive::VirtualDisplay& display, const Subject& subject, bool trace) {
    const std::string dir = launch::build_dir();
    xdrive::ProcessSetup setup = launch::on_display(display, subject.program, dir);
    if (trace) trace_path_ = dir + "/bench-trace-" + subject.name;
    std::remove(trace_path_.c_str());
    probe::attach(setup, {"", trace_path_, ""});
    process_ = std::make_unique<xdrive::Process>(setup);
}

Run::~Run() {
    process_.reset();
    if (!trace_path_.empty()) std::remove(trace_path_.c_str());
}

std::optional<xdrive::AppWindow> window_of(const xdrive::VirtualDisplay& display,
                                           const Subject& subject) {
    return xdrive::find_window(display.connection(), subject.name.c_str());
}

void end_run(Run& run, const xdrive::AppWindow& w, const Subject& subject) {
    xdrive::tap_key(w, XK_Escape);
    if (!run.process().wait_exit()) {
        std::fprintf(stderr, "bench: %s did not end on Escape\n", subject.name.c_str());
    }
}

Figures measure_interaction(const xdrive::VirtualDisplay& display, const Subject& subject,
                            const Settings& settings) {
    Figures f;
    const auto start = Clock::now();
    Run run(display, subject, false);
    xdrive::Process& program = run.process();

    f["tti_ms"] = wait_interactive(display, program, start);
    const auto w = window_of(display, subject);
    if (f["tti_ms"] < 0 || !w) {
        std::fprintf(stderr, "bench: %s never answered a press\n", subject.name.c_str());
        return {};
    }
    xdrive::move_to(*w, answer_x, answer_y);
    drain(program, std::chrono::milliseconds(200));

    // Idle: nothing happens for a while but the frames.
    const double cpu0 = cpu_seconds(program.pid());
    const double x0 = cpu_seconds(display.server_pid());
    const auto idle_start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(settings.idle_seconds));
    const double idle_s = ms_since(idle_start) / 1000.0;
    f["cpu_pct"] = 100.0 * (cpu_seconds(program.pid()) - cpu0) / idle_s;
    f["xserver_cpu_pct"] = 100.0 * (cpu_seconds(display.server_pid()) - x0) / idle_s;
    f["peak_rss_mib"] = status_kib(program.pid(), "VmHWM:") / 1024.0;
    f["rss_mib"] = status_kib(program.pid(), "VmRSS:") / 1024.0;

    // Latency: one press at a time, at a random phase of the frame.
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> gap_us(0, 16667);
    std::vector<double> latencies;
    for (int i = 0; i < settings.latency_presses; ++i) {
        const auto sent = Clock::now();
        xdrive::press(*w, answer_x, answer_y);
        if (!program.read_line()) break;
        latencies.push_back(ms_since(sent));
        xdrive::release(*w);
        std::this_thread::sleep_for(std::chrono::microseconds(gap_us(rng)));
    }
    f["latency_p50_ms"] = percentile(latencies, 50);
    f["latency_p95_ms"] = percentile(latencies, 95);

    // Burst: every press queued at once; all must come back.
    const auto burst_start = Clock::now();
    xdrive::click_burst(*w, answer_x, answer_y, settings.burst_presses);
    int answered = 0;
    double last_ms = 0;
    while (answered < settings.burst_presses && program.read_line(std::chrono::seconds(10))) {
        ++answered;
        last_ms = ms_since(burst_start);
    }
    f["burst_ms"] = last_ms;
    f["burst_lost"] = settings.burst_presses - answered;

    end_run(run, *w, subject);
    return f;
}

Figures measure_pacing(const xdrive::VirtualDisplay& display, const Subject& subject,
                       const Settings& settings, std::vector<double>& intervals_ms) {
    Run run(display, subject, true);
    const auto w = window_of(display, subject);
    if (!w || wait_interactive(display, run.process(), Clock::now()) < 0) return {};
    xdrive::move_to(*w, answer_x, answer_y);
    // Past start-up, then a window of frames.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const auto first = run.trace().size();
    std::this_thread::sleep_for(std::chrono::duration<double>(settings.pacing_seconds));
    const auto trace = run.trace();
    end_run(run, *w, subject);

    std::vector<double> intervals;
    std::int64_t previous = -1;
    for (size_t i = first; i < trace.size(); ++i) {
        if (trace[i].what != "flip") continue;
        if (previous >= 0) intervals.push_back((trace[i].ns - previous) / 1e6);
        previous = trace[i].ns;
    }
    intervals_ms.insert(intervals_ms.end(), intervals.begin(), intervals.end());
    Figures f{{"frame_p50_ms", percentile(intervals, 50)},
              {"frame_p99_ms", percentile(intervals, 99)}};
    const double check_ms = font_check_ms(trace);
    if (check_ms >= 0) f["font_check_ms"] = check_ms;
    return f;
}

Figures measure_soak(const xdrive::VirtualDisplay& display, const Subject& subject,
                     const Settings& settings) {
    Run run(display, subject, false);
    xdrive::Process& program = run.process();
    const auto w = window_of(display, subject);
    if (!w || wait_interactive(display, program, Clock::now()) < 0) return {};
    xdrive::move_to(*w, answer_x, answer_y);

    // Resident size once a second after a warm-up: the 10th second, or the first sixth of a
    // shorter soak. Growth is read from there to the end.
    const double early_s = std::min(10.0, settings.soak_seconds / 6);
    const auto start = Clock::now();
    std::vector<long> samples_kib;
    int sent = 0;
    int answered = 0;
    auto next = start;
    auto next_sample =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(early_s));
    while (ms_since(start) < settings.soak_seconds * 1000) {
        xdrive::click(*w, answer_x, answer_y);
        ++sent;
        const std::string out = program.take_output();
        answered += static_cast<int>(std::count(out.begin(), out.end(), '\n'));
        next += std::chrono::milliseconds(10);
        std::this_thread::sleep_until(next);
        if (Clock::now() >= next_sample) {
            samples_kib.push_back(status_kib(program.pid(), "VmRSS:"));
            next_sample += std::chrono::seconds(1);
        }
    }
    samples_kib.push_back(status_kib(program.pid(), "VmRSS:"));
    answered += drain(program, std::chrono::seconds(2));
    end_run(run, *w, subject);

    // The driver takes and gives back about a megabyte of heap while drawing, so single
    // samples swing; a leak shows as a rise of the lowest size, early against late.
    const auto [low, high] = std::minmax_element(samples_kib.begin(), samples_kib.end());
    const size_t window = std::max<size_t>(1, std::min<size_t>(10, samples_kib.size() / 2));
    const long early_low = *std::min_element(samples_kib.begin(), samples_kib.begin() + window);
    const long late_low = *std::min_element(samples_kib.end() - window, samples_kib.end());
    return {{"soak_growth_kib", static_cast<double>(samples_kib.back() - samples_kib.front())},
            {"soak_low_growth_kib", static_cast<double>(late_low - early_low)},
            {"soak_swing_kib", static_cast<double>(*high - *low)},
            {"soak_lost", static_cast<double>(sent - answered)}};
}

}  // namespace bench
