// The program on a virtual display, clicked as a person would and ended with Escape: shown
// by `make run` when there is no display, and run under valgrind's memcheck by
// `make memcheck` (`demo --memcheck`), which fails on any error in the program's sources.
#include <X11/keysym.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "capture.h"
#include "launch.h"
#include "layout_points.h"

namespace {

using layout_points::Point;

struct Showcase {
    Point at;
    unsigned button;
    std::string what;
};

// Presses picked from the layout: near the first stair's top-left corner, the window's
// centre, where the full-window button lies alone, and on the last stair.
std::vector<Showcase> showcase() {
    const CBUTTON first = stair_button(0);
    const CBUTTON last = stair_button(stair_count - 1);
    std::vector<Showcase> presses{
        {{first.x + 10, first.y + 10}, xdrive::left_button, "near the first stair's corner"},
        {{window_width / 2, window_height / 2}, xdrive::left_button, "the centre"},
    };
    if (const auto alone = layout_points::window_button_only()) {
        presses.push_back({*alone, xdrive::right_button, "a right click"});
    }
    presses.push_back({{last.x + 20, last.y + 20}, xdrive::middle_button, "a middle click"});
    return presses;
}

// The buttons under a point as their labels name them, the full-window button by its role.
std::string buttons_named_at(const Point& p) {
    const std::vector<int> numbers = layout_points::buttons_at(p.x, p.y);
    if (numbers == std::vector<int>{total_button_count}) return "only the full-window button";
    std::string names;
    for (const int n : numbers) {
        if (!names.empty()) names += " and ";
        names +=
            n == total_button_count ? "the full-window button" : "button " + std::to_string(n - 1);
    }
    return names.empty() ? "no button" : names;
}

// The program's status passes through, so `make run` can explain it; these are the
// demonstration's own failures.
constexpr int demo_failed = 125;

// Valgrind's software CPU runs the software renderer some fifty times slower.
constexpr std::chrono::seconds under_valgrind{300};

// Prints the lines of one press as they come, as many as the layout says it gives.
void forward_press_lines(xdrive::Process& program, const Point& p,
                         std::chrono::milliseconds limit) {
    for (std::size_t i = 0; i < layout_points::lines_at(p.x, p.y).size(); ++i) {
        const auto line = program.read_line(limit);
        if (!line) return;
        std::printf("  %s\n", line->c_str());
        std::fflush(stdout);
    }
}

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The text between the first `open` and the `close` after it, from `from` on.
std::string between(const std::string& text, const std::string& open, const std::string& close,
                    size_t from = 0) {
    const size_t start = text.find(open, from);
    if (start == std::string::npos) return {};
    const size_t end = text.find(close, start + open.size());
    if (end == std::string::npos) return {};
    return text.substr(start + open.size(), end - start - open.size());
}

// Counts the errors in valgrind's XML report, printing those with a frame in the program's
// own sources; only those count against it. Returns how many there were of each.
std::pair<int, int> own_errors(const std::string& report) {
    const std::string own_dir = "<dir>" BUTTONS_SOURCE_DIR "/src</dir>";
    int all = 0;
    int own = 0;
    for (size_t at = report.find("<error>"); at != std::string::npos;
         at = report.find("<error>", at + 1)) {
        const std::string error = between(report, "<error>", "</error>", at);
        ++all;
        if (error.find(own_dir) == std::string::npos) continue;
        ++own;
        std::printf("error in the program's code: %s\n%s\n",
                    between(error, "<kind>", "</kind>").c_str(),
                    between(error, "<text>", "</text>").c_str());
    }
    return {all, own};
}

}  // namespace

int main(int argc, char** argv) {
    const bool memcheck = argc > 1 && std::strcmp(argv[1], "--memcheck") == 0;
    const std::chrono::milliseconds patience =
        memcheck ? std::chrono::milliseconds(under_valgrind) : xdrive::patience;
    if (memcheck) {
        std::printf("Running buttons under memcheck on a virtual display (this takes a while).\n");
    } else {
        std::printf(
            "No display is set (DISPLAY is empty), so this shows buttons on a virtual one.\n");
    }
    xdrive::VirtualDisplay display;
    if (!display.ok()) {
        std::fprintf(stderr, "demo: %s\n", display.error().c_str());
        return demo_failed;
    }

    const std::string dir = launch::build_dir();
    const std::string xml = dir + "/memcheck.xml";
    xdrive::ProcessSetup setup = launch::on_display(display, dir + "/buttons", dir);
    if (memcheck) {
        setup.args = {
            "--tool=memcheck", "--leak-check=full", "--suppressions=" VALGRIND_SUPPRESSIONS,
            "--xml=yes",       "--xml-file=" + xml, setup.program};
        setup.program = "valgrind";
    }
    xdrive::Process program(setup);
    const auto w = launch::wait_painted(display, patience);
    if (!w) {
        std::fprintf(stderr, "demo: the window did not appear; %s\n", program.error_text().c_str());
        if (auto status = program.wait_exit(std::chrono::seconds(1))) return *status;
        return demo_failed;
    }

    for (const Showcase& s : showcase()) {
        std::printf("Clicking (%d, %d), %s: %s:\n", s.at.x, s.at.y, s.what.c_str(),
                    buttons_named_at(s.at).c_str());
        xdrive::click(*w, s.at.x, s.at.y, s.button);
        forward_press_lines(program, s.at, patience);
    }

    if (!memcheck && xdrive::save_png(xdrive::capture(*w), dir + "/screenshot.png")) {
        std::printf("Saved what the window shows to build/screenshot.png.\n");
    }

    std::printf("Pressing Escape.\n");
    xdrive::tap_key(*w, XK_Escape);
    const auto status = program.wait_exit(patience);
    const std::string errors = program.error_text();
    if (!errors.empty()) std::fprintf(stderr, "%s", errors.c_str());
    if (!status) {
        std::fprintf(stderr, "demo: buttons did not end after Escape\n");
        return demo_failed;
    }
    if (memcheck) {
        const auto [all, own] = own_errors(read_file(xml));
        std::printf(
            "buttons ended with status %d; memcheck found %d errors, %d of them in src/ "
            "(the rest lie wholly in other libraries; see build/memcheck.xml)\n",
            *status, all, own);
        return own == 0 && *status == 0 ? 0 : 1;
    }
    std::printf(
        "buttons ended with status %d. This was a demonstration on a virtual display;\n"
        "with a display (DISPLAY set), `make run` opens the window for you to use.\n",
        *status);
    return *status;
}
