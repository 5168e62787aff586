// Real window managers from Debian on a test's own display, each started afresh in a home
// of its own with the settings the test gives it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "process.h"
#include "virtual_display.h"

struct ManagerSetup {
    const char* name;     // as the test names it
    const char* program;  // looked up on PATH
    const char* package;  // Debian's package that brings it
    // Its arguments; "{home}" stands for its home, where its settings are written.
    std::vector<std::string> args;
    const char* settings_file = nullptr;  // in its home; null: none are written
    const char* settings = "";
    bool executable_settings = false;  // settings that are a script it runs
    // Its helper programs out of reach: PATH holds only its home.
    bool without_helpers = false;
};

class WindowManager {
   public:
    // Starts it, unless it is not installed.
    WindowManager(const xdrive::VirtualDisplay& display, const ManagerSetup& setup);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Empty once it manages the screen; otherwise why the test cannot go on.
    const std::string& problem() const { return problem_; }
    // Whether that is a reason to skip the test rather than fail it: it is not installed,
    // where set-up could not have installed it (no Debian tools), and never in CI, where
    // every one must run.
    bool may_skip() const { return may_skip_; }

   private:
    std::string home_;
    std::unique_ptr<xdrive::Process> process_;
    std::string problem_;
    bool may_skip_ = false;
};

// Runs a command on `display` to its end; its exit status, or nothing if it never ended.
std::optional<int> run_on(const xdrive::VirtualDisplay& display, std::vector<std::string> command,
                          std::string* error = nullptr);
