// Each run gets a directory of its own, so runs never share a font or a trace.
#include "buttons_run.h"

#include <cstdlib>
#include <filesystem>

#include "launch.h"

namespace fs = std::filesystem;

ButtonsRun::ButtonsRun(const xdrive::VirtualDisplay& display, RunOptions options)
    : display_(display) {
    std::string pattern = (fs::temp_directory_path() / "buttons-run-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
    if (options.with_font) {
        std::error_code ignored;
        fs::copy_file(launch::build_dir() + "/verdana.ttf", dir_ + "/verdana.ttf", ignored);
    }

    xdrive::ProcessSetup setup =
        launch::on_display(display, launch::build_dir() + "/buttons", dir_);
    setup.args = options.args;
    if (!options.wrapper.empty()) {
        setup.args.insert(setup.args.begin(), setup.program);
        setup.args.insert(setup.args.begin(), options.wrapper.begin() + 1, options.wrapper.end());
        setup.program = options.wrapper.front();
    }
    for (auto& [name, value] : setup.env) {
        if (name == "DISPLAY" && !options.display.empty()) value = options.display;
    }
    setup.stdout_file = options.stdout_file;
    setup.closed = options.closed;
    setup.nonblocking_stdout = options.nonblocking_stdout;
    if (options.trace) trace_path_ = dir_ + "/trace";
    probe::attach(setup, {options.fault, trace_path_, options.hold_end, options.hold_press,
                          options.both_meet_lost});
    process_ = std::make_unique<xdrive::Process>(setup);
}

ButtonsRun::~ButtonsRun() {
    process_.reset();
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
}

const xdrive::AppWindow* ButtonsRun::wait_ready(std::chrono::milliseconds limit) {
    window_ = launch::wait_painted(display_, limit);
    return window_ ? &*window_ : nullptr;
}
