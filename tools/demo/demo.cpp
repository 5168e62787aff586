// The program on a virtual display, clicked as a person would and ended with Escape: shown
// by `make run` when there is no display, and run under valgrind's memcheck by
// `make memcheck` (`demo --memcheck`), which fails on any error in the program's sources.
#include <X11/keysym.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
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

// Valgrind's software CPU runs the software renderer some fifty times slower.
constexpr std::chrono::seconds under_valgrind{300};

// Prints the lines of one press as they come: every press in the window hits the
// full-window button, whose line comes last.
void forward_press_lines(xdrive::Process& program, std::chrono::milliseconds limit) {
    while (auto line = program.read_line(limit)) {
        std::printf("  %s\n", line->c_str());
        std::fflush(stdout);
        if (*line == "Button #11 clicked.") return;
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

    for (const Showcase& s : showcase) {
        std::printf("Clicking (%d, %d), %s:\n", s.x, s.y, s.what);
        xdrive::click(*w, s.x, s.y, s.button);
        forward_press_lines(program, patience);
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
