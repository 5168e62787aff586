// The product's window is titled after the program; it is ready once it shows a frame,
// whatever the frame's colours.
#include "launch.h"

#include <algorithm>
#include <vector>

#include "capture.h"

namespace launch {

namespace {

// At least three colours: a window not yet drawn shows one (its background) or two (the
// root's stipple beneath it), while any frame of the program shows many, right or wrong.
bool shows_a_frame(const xdrive::Image& shot) {
    std::vector<xdrive::Rgb> seen;
    for (const xdrive::Rgb& p : shot.pixels) {
        if (std::find(seen.begin(), seen.end(), p) != seen.end()) continue;
        seen.push_back(p);
        if (seen.size() >= 3) return true;
    }
    return false;
}

}  // namespace

std::string build_dir() {
    return BUTTONS_BUILD_DIR;
}

xdrive::ProcessSetup on_display(const xdrive::VirtualDisplay& display, const std::string& program,
                                const std::string& cwd) {
    xdrive::ProcessSetup setup;
    setup.program = program;
    setup.cwd = cwd;
    setup.env.emplace_back("DISPLAY", display.name());
    return setup;
}

std::optional<xdrive::AppWindow> wait_painted(const xdrive::VirtualDisplay& display,
                                              std::chrono::milliseconds limit, const char* title) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const auto window = xdrive::find_window(display.connection(), title, limit);
    if (!window) return std::nullopt;
    // Two captures alike: the frame was whole when it was taken.
    xdrive::Image last;
    const bool painted = xdrive::wait_until(
        [&] {
            xdrive::Image shot = xdrive::capture(*window);
            const bool whole = shows_a_frame(shot) && shot.pixels == last.pixels;
            last = std::move(shot);
            return whole;
        },
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                              std::chrono::steady_clock::now()));
    if (!painted) return std::nullopt;
    xdrive::move_to(*window, window->width / 2, window->height / 2);
    return window;
}

}  // namespace launch
