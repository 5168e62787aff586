// `make run` without a display: shows the program on a virtual display, clicks a few
// points as a person would, saves what the window shows and ends it with Escape.
#include <X11/keysym.h>

#include <cstdio>
#include <string>

#include "capture.h"
#include "launch.h"

namespace {

struct Showcase {
    int x;
    int y;
    unsigned button;
    const char* what;
};

const Showcase showcase[] = {
    {10, 10, xdrive::left_button, "the top-left corner: button 0 and the full-window button"},
    {400, 300, xdrive::left_button, "the centre: button 6 and the full-window button"},
    {700, 20, xdrive::right_button, "a right click where only the full-window button lies"},
    {470, 470, xdrive::middle_button, "a middle click on button 9"},
};

// The program's status passes through, so `make run` can explain it; these are the
// demonstration's own failures.
constexpr int demo_failed = 125;

void forward_lines(xdrive::Process& program, const char* prefix) {
    while (auto line = program.read_line(std::chrono::milliseconds(300))) {
        std::printf("%s%s\n", prefix, line->c_str());
        std::fflush(stdout);
    }
}

}  // namespace

int main() {
    std::printf("No display is set (DISPLAY is empty), so this shows buttons on a virtual one.\n");
    xdrive::VirtualDisplay display;
    if (!display.ok()) {
        std::fprintf(stderr, "demo: %s\n", display.error().c_str());
        return demo_failed;
    }

    const std::string dir = launch::build_dir();
    xdrive::Process program(launch::on_display(display, dir + "/buttons", dir));
    const auto w = launch::wait_painted(display);
    if (!w) {
        std::fprintf(stderr, "demo: the window did not appear; %s\n", program.error_text().c_str());
        if (auto status = program.wait_exit(std::chrono::seconds(1))) return *status;
        return demo_failed;
    }

    for (const Showcase& s : showcase) {
        std::printf("Clicking (%d, %d), %s:\n", s.x, s.y, s.what);
        xdrive::click(*w, s.x, s.y, s.button);
        forward_lines(program, "  ");
    }

    const std::string shot = dir + "/screenshot.png";
    if (xdrive::save_png(xdrive::capture(*w), shot)) {
        std::printf("Saved what the window shows to build/screenshot.png.\n");
    }

    std::printf("Pressing Escape.\n");
    xdrive::tap_key(*w, XK_Escape);
    const auto status = program.wait_exit();
    forward_lines(program, "  ");
    const std::string errors = program.error_text();
    if (!errors.empty()) std::fprintf(stderr, "%s", errors.c_str());
    if (!status) {
        std::fprintf(stderr, "demo: buttons did not end after Escape\n");
        return demo_failed;
    }
    std::printf(
        "buttons ended with status %d. This was a demonstration on a virtual display;\n"
        "with a display (DISPLAY set), `make run` opens the window for you to use.\n",
        *status);
    return *status;
}
