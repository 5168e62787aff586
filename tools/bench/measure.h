// Readings the benchmark takes of a running process, and the statistics it reports.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace bench {

// CPU time used so far by all threads of the process, in seconds.
double cpu_seconds(pid_t pid);
// A size line of /proc/<pid>/status, such as "VmRSS:" or "VmHWM:", in KiB.
long status_kib(pid_t pid, const char* key);

// The nearest-rank percentile (0 to 100) of the values; 0 for none.
double percentile(std::vector<double> values, double p);

struct Spread {
    double median = 0;
    double min = 0;
    double max = 0;
};
Spread spread(const std::vector<double>& values);

double ms_since(std::chrono::steady_clock::time_point start);

}  // namespace bench
