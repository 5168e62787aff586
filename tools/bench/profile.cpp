// perf record with the software cpu-clock event (hardware counters may be missing), then
// perf report by shared object, grouped.
#include "profile.h"

#include <sstream>

#include "layout_points.h"

namespace bench {

namespace {

// Sorts one shared object into a group by the start of its file name, so version suffixes don't
// matter; the first match wins and an unmatched name falls to "other". `program` is compared
// whole, so it must be the bare name perf prints, not a path.
std::string group_of(const std::string& dso, const std::string& program) {
    auto starts = [&](const char* prefix) { return dso.rfind(prefix, 0) == 0; };
    if (dso == program) return "program";
    if (starts("liballegro")) return "Allegro";
    // Mesa's software rasteriser, its LLVM back end and the code it compiles at run time.
    if (starts("swrast_dri") || starts("libgallium") || starts("libLLVM") || starts("libGL") ||
        starts("libglapi") || starts("libEGL") || starts("libdrm") || starts("libgbm") ||
        starts("[unknown]") || starts("[JIT]") || starts("perf-")) {
        return "graphics driver";
    }
    if (starts("libX") || starts("libxcb") || starts("libxshmfence")) return "X libraries";
    // The dot or dash after "libc" keeps longer names out: "libc.so.6" matches here, while
    // "libcap.so.2" goes on to "other".
    if (starts("libc.") || starts("libc-") || starts("libm.") || starts("libstdc++") ||
        starts("ld-linux") || starts("libgcc")) {
        return "C and C++ runtime";
    }
    if (starts("[kernel") || starts("[vdso")) return "kernel";
    return "other";
}

}  // namespace

std::map<std::string, double> profile_idle(const xdrive::VirtualDisplay& display,
                                           const Subject& subject, double seconds,
                                           const std::string& data_path) {
    Run run(display, subject, false);
    const auto w = window_of(display, subject);
    if (!w) return {};
    // The pointer rests where the other phases press, on the full-window button alone.
    const layout_points::Point rest = layout_points::window_button_only().value_or(
        layout_points::Point{window_width - 1, window_height - 1});
    xdrive::move_to(*w, rest.x, rest.y);

    xdrive::ProcessSetup record;
    record.program = "perf";
    record.args = {"record",
                   "-q",
                   "-e",
                   "cpu-clock",
                   "-F",
                   "2000",
                   "-p",
                   std::to_string(run.process().pid()),
                   "-o",
                   data_path,
                   "--",
                   "sleep",
                   std::to_string(seconds)};
    xdrive::Process perf(record);
    const auto recorded = perf.wait_exit(std::chrono::seconds(static_cast<int>(seconds) + 60));
    end_run(run, *w, subject);
    if (!recorded || *recorded != 0) return {};

    xdrive::ProcessSetup report;
    report.program = "perf";
    report.args = {"report", "-i", data_path, "--stdio", "--sort", "dso", "-q"};
    xdrive::Process reader(report);
    std::string text;
    while (auto line = reader.read_line(std::chrono::seconds(60))) text += *line + "\n";
    reader.wait_exit();

    // Every group is shown, a zero included: "program 0 %" is a finding too.
    std::map<std::string, double> shares;
    for (const char* group : {"program", "Allegro", "graphics driver", "X libraries",
                              "C and C++ runtime", "kernel", "other"}) {
        shares[group] = 0;
    }
    std::istringstream lines(text);
    std::string line;
    int parsed = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        double percent = 0;
        char sign = 0;
        std::string dso;
        if (!(fields >> percent >> sign) || sign != '%') continue;
        std::getline(fields >> std::ws, dso);
        shares[group_of(dso, subject.name)] += percent;
        ++parsed;
    }
    if (parsed == 0) return {};
    return shares;
}

}  // namespace bench
