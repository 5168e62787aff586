// `make memcheck`: the program under valgrind's memcheck on a virtual display, a few clicks
// and Escape; fails when any error valgrind reports has a frame in the program's sources.
#include <X11/keysym.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "launch.h"

namespace {

using std::chrono::seconds;

// Valgrind's software CPU runs the software renderer some fifty times slower.
constexpr seconds slow{300};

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

}  // namespace

int main() {
    xdrive::VirtualDisplay display;
    if (!display.ok()) {
        std::fprintf(stderr, "memcheck: %s\n", display.error().c_str());
        return 2;
    }
    const std::string dir = launch::build_dir();
    const std::string xml = dir + "/memcheck.xml";
    xdrive::ProcessSetup setup = launch::on_display(display, "valgrind", dir);
    setup.args = {"--tool=memcheck", "--leak-check=full", "--suppressions=" VALGRIND_SUPPRESSIONS,
                  "--xml=yes",       "--xml-file=" + xml, dir + "/buttons"};
    std::printf("Running buttons under memcheck on a virtual display (this takes a while).\n");
    xdrive::Process program(setup);
    const auto w = launch::wait_painted(display, slow);
    if (!w) {
        std::fprintf(stderr, "memcheck: no window; %s\n", program.error_text().c_str());
        return 2;
    }
    for (const auto& [x, y] : {std::pair{10, 10}, {400, 300}, {700, 20}}) {
        xdrive::click(*w, x, y);
        while (auto line = program.read_line(std::chrono::seconds(20))) {
            std::printf("  %s\n", line->c_str());
            if (*line == "Button #11 clicked.") break;
        }
    }
    xdrive::tap_key(*w, XK_Escape);
    const auto status = program.wait_exit(slow);
    if (!status) {
        std::fprintf(stderr, "memcheck: buttons did not end after Escape\n");
        return 2;
    }

    // An error is the program's when a frame of its stack lies in the program's sources.
    const std::string report = read_file(xml);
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
    std::printf(
        "buttons ended with status %d; memcheck found %d errors, %d of them in src/ "
        "(the rest lie wholly in other libraries; see build/memcheck.xml)\n",
        *status, all, own);
    return own == 0 && *status == 0 ? 0 : 1;
}
