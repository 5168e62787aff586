// The product's window is titled after the program; its corner at (700, 20) turns grey 231.
#include "launch.h"

#include "capture.h"

namespace launch {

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
    const bool painted = xdrive::wait_until(
        [&] {
            const xdrive::Image shot = xdrive::capture(*window);
            return !shot.empty() && shot.at(700, 20) == xdrive::grey(231);
        },
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                              std::chrono::steady_clock::now()));
    if (!painted) return std::nullopt;
    xdrive::move_to(*window, window->width / 2, window->height / 2);
    return window;
}

}  // namespace launch
