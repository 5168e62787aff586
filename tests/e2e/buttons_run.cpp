// Each run gets a directory of its own, so runs never share a font or a trace.
#include "buttons_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "launch.h"

namespace fs = std::filesystem;

namespace {

// Runs get the build's font; without it the labels and the quiet standard error that the
// tests expect cannot be had, so every test says why and is skipped.
class BuildFont : public testing::Environment {
    void SetUp() override {
        if (!fs::exists(launch::build_dir() + "/verdana.ttf")) {
            GTEST_SKIP() << "the build has no verdana.ttf: DejaVu Sans was not found when it "
                            "was configured (Debian: fonts-dejavu-core)";
        }
    }
};
testing::Environment* const build_font = testing::AddGlobalTestEnvironment(new BuildFont);

}  // namespace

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
    for (auto& [name, value] : setup.env) {
        if (name == "DISPLAY" && !options.display.empty()) value = options.display;
    }
    setup.stdout_file = options.stdout_file;
    setup.closed = options.closed;
    if (options.trace) trace_path_ = dir_ + "/trace";
    probe::attach(setup, {options.fault, trace_path_, options.hold_end});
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
