// A window manager's home is a fresh temporary directory, removed with it; it counts as
// started once it announces itself on the root window, as managers that follow the desktop
// conventions do.
#include "window_manager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "x_window.h"

namespace fs = std::filesystem;

namespace {

std::string with_home(std::string arg, const std::string& home) {
    const std::string mark = "{home}";
    for (std::size_t at = arg.find(mark); at != std::string::npos; at = arg.find(mark)) {
        arg.replace(at, mark.size(), home);
    }
    return arg;
}

// Whether the program is on PATH.
bool installed(const std::string& program) {
    const char* const path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "";
    for (std::size_t from = 0; from <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', from), dirs.size());
        const std::string dir = dirs.substr(from, end - from);
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        from = end + 1;
    }
    return false;
}

bool may_skip_missing() {
    const char* const ci = std::getenv("CI");
    if (ci != nullptr && *ci != '\0') return false;
    return !installed("dpkg-query") || !installed("apt-get");
}

}  // namespace

WindowManager::WindowManager(const xdrive::VirtualDisplay& display, const ManagerSetup& setup) {
    if (!installed(setup.program)) {
        problem_ = std::string(setup.program) + " is not installed (Debian: " + setup.package +
                   ", which `sh scripts/setup.sh test` installs)";
        may_skip_ = may_skip_missing();
        return;
    }
    std::string pattern = (fs::temp_directory_path() / "buttons-wm-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        problem_ = "no home could be made for it";
        return;
    }
    home_ = pattern;
    if (setup.settings_file != nullptr) {
        const std::string file = home_ + "/" + setup.settings_file;
        std::ofstream(file) << setup.settings;
        if (setup.executable_settings) chmod(file.c_str(), 0700);
    }
    xdrive::ProcessSetup run;
    run.program = setup.program;
    for (const std::string& arg : setup.args) run.args.push_back(with_home(arg, home_));
    // Its settings, sockets and caches stay in its home.
    run.env = {{"DISPLAY", display.name()}, {"HOME", home_}, {"XDG_RUNTIME_DIR", home_}};
    // The program itself is looked up on the test's PATH, not the one it is given.
    if (setup.without_helpers) run.env.emplace_back("PATH", home_);
    process_ = std::make_unique<xdrive::Process>(run);
    if (!process_->started()) {
        problem_ = std::string(setup.program) + " could not be started";
    } else if (!xdrive::wait_for_window_manager(display.connection())) {
        problem_ = std::string(setup.program) + " did not start: " + process_->error_text();
    }
}

WindowManager::~WindowManager() {
    process_.reset();
    std::error_code ignored;
    if (!home_.empty()) fs::remove_all(home_, ignored);
}

std::optional<int> run_on(const xdrive::VirtualDisplay& display, std::vector<std::string> command,
                          std::string* error) {
    xdrive::ProcessSetup run;
    run.program = command.front();
    run.args.assign(command.begin() + 1, command.end());
    run.env = {{"DISPLAY", display.name()}};
    xdrive::Process process(run);
    const std::optional<int> status = process.wait_exit();
    if (error != nullptr) *error = process.error_text();
    return status;
}
