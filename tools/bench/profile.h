// Where an idle program's CPU goes, by library, from a perf profile.
#pragma once

#include <map>
#include <string>

#include "phases.h"

namespace bench {

// Share of the samples, in percent, per group: "program", "Allegro", "graphics driver",
// "X libraries", "C and C++ runtime", "kernel", "other". Empty when perf is unavailable.
std::map<std::string, double> profile_idle(const xdrive::VirtualDisplay& display,
                                           const Subject& subject, double seconds,
                                           const std::string& data_path);

}  // namespace bench
