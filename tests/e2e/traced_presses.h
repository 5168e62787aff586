// The presses the program has taken, as the probe's trace shows them: where the lines of
// each begin in standard output, how many bytes they are and whether the program is done.
#pragma once

#include <allegro5/allegro.h>

#include <cstddef>
#include <string>
#include <vector>

#include "probe_client.h"

struct TracedPress {
    std::size_t start = 0;  // bytes written to standard output before the press was taken
    std::size_t bytes = 0;  // bytes written for it
    bool done = false;      // the program has begun to wait for the next event since
};

// The program handles one event at a time on one thread, so what it writes between taking
// a press and waiting again belongs to that press.
inline std::vector<TracedPress> traced_presses(const std::vector<probe::TraceLine>& trace) {
    const std::string press = probe::traced_event(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN);
    const std::string write = "stdout ";
    std::vector<TracedPress> presses;
    std::size_t written = 0;
    for (const probe::TraceLine& t : trace) {
        if (t.what == press) {
            presses.push_back({written, 0, false});
        } else if (t.what.compare(0, write.size(), write) == 0) {
            const std::size_t bytes = std::stoul(t.what.substr(write.size()));
            written += bytes;
            if (!presses.empty() && !presses.back().done) presses.back().bytes += bytes;
        } else if (t.what == "wait" && !presses.empty()) {
            presses.back().done = true;
        }
    }
    return presses;
}
