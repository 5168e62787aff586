// /proc readings and order statistics.
#include "measure.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "proc_field.h"

namespace bench {

// Reads a process's CPU time and sizes from the text files under /proc and reduces lists of
// samples to percentiles and spreads. The readings return 0 when the file or entry is not there,
// and the statistics give 0 for an empty list.
double cpu_seconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name may hold spaces; the fields that follow start after its ')'.
    const size_t close = all.rfind(')');
    if (close == std::string::npos) return 0;
    // Skips ") ", so index 0 below is field 3 of the line and index 11 is field 14.
    std::istringstream fields(all.substr(close + 2));
    std::string field;
    double utime = 0;
    double stime = 0;
    for (int i = 0; fields >> field; ++i) {
        if (i == 11) utime = std::stod(field);  // field 14 of stat
        if (i == 12) {
            stime = std::stod(field);
            break;
        }
    }
    // The fields count clock ticks: 250 ticks at 100 per second are 2.5 s.
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long status_kib(pid_t pid, const char* key) {
    const std::optional<std::string> size = xdrive::proc_field(pid, "status", key);
    return size ? std::stol(*size) : 0;  // "1234 kB"
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // For four values the 50th percentile has rank 2, the lower middle one; nothing is averaged.
    // Rank 0, from p = 0, is raised to 1 below.
    const double rank = std::ceil(p / 100.0 * values.size());
    const size_t index = static_cast<size_t>(std::max(1.0, rank)) - 1;
    return values[std::min(index, values.size() - 1)];
}

Spread spread(const std::vector<double>& values) {
    if (values.empty()) return {};
    return {percentile(values, 50), *std::min_element(values.begin(), values.end()),
            *std::max_element(values.begin(), values.end())};
}

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

}  // namespace bench
