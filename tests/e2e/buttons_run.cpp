// Each run gets a directory of its own, so runs never share a font or a trace.
#include "buttons_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
// Registered during static initialization, before the tests run; GoogleTest owns the object and
// deletes it, so nothing here may.
testing::Environment* const build_font = testing::AddGlobalTestEnvironment(new BuildFont);

void place_font(const RunOptions& options, const std::string& entry) {
    const std::string font =
        options.font.empty() ? launch::build_dir() + "/verdana.ttf" : options.font;
    // With an error code these calls report failure instead of throwing, so a font that cannot be
    // placed leaves the run to start without one.
    std::error_code ignored;
    switch (options.font_entry) {
        case FontEntry::copy:
            fs::copy_file(font, entry, ignored);
            break;
        case FontEntry::link:
            fs::create_symlink(font, entry, ignored);
            break;
        case FontEntry::fifo:
            mkfifo(entry.c_str(), 0600);
            break;
        case FontEntry::directory:
            fs::create_directory(entry, ignored);
            break;
    }
}

}  // namespace

ButtonsRun::ButtonsRun(const xdrive::VirtualDisplay& display, RunOptions options)
    : display_(display) {
    std::string pattern = (fs::temp_directory_path() / "buttons-run-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
    if (options.with_font) place_font(options, dir_ + "/verdana.ttf");

    xdrive::ProcessSetup setup = launch::on_display(
        display, options.program.empty() ? launch::build_dir() + "/buttons" : options.program,
        dir_);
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
    setup.stdout_terminal = options.stdout_terminal;
    setup.nonblocking_stdout = options.nonblocking_stdout;
    setup.full_stderr = options.full_stderr;
    if (options.trace) trace_path_ = dir_ + "/trace";
    probe::attach(setup, {options.fault, trace_path_, options.hold_end, options.hold_press,
                          options.both_meet_lost, options.rewrite_font});
    process_ = std::make_unique<xdrive::Process>(setup);
}

ButtonsRun::~ButtonsRun() {
    // Members are destroyed only after this body, so the process is let go explicitly before its
    // directory is removed.
    process_.reset();
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
}

const xdrive::AppWindow* ButtonsRun::wait_ready(std::chrono::milliseconds limit) {
    // The returned pointer leads into window_, so it lasts no longer than this run, and another
    // call replaces what it points to.
    window_ = launch::wait_painted(display_, limit);
    return window_ ? &*window_ : nullptr;
}
