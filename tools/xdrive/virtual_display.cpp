// Starts Xvfb with -displayfd, so the server itself picks a free display and says which.
#include <X11/Xlib.h>

#include "virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "process.h"
#include "wait.h"

extern char** environ;

namespace xdrive {

namespace {

// Windows come and go between a look at the tree and a question about one of them (Wine
// makes and drops helper windows all the time): such a question fails harmlessly. Any
// other error is said, and the run goes on, instead of the X library's exit.
int on_x_error(Display* x, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
    char text[128];
    XGetErrorText(x, error->error_code, text, sizeof text);
    std::fprintf(stderr, "xdrive: X error %s (request %d)\n", text, error->request_code);
    return 0;
}

}  // namespace

VirtualDisplay::VirtualDisplay(int screens, SharedMemory shared_memory) {
    int ready[2];
    if (pipe(ready) != 0) {
        error_ = "pipe failed";
        return;
    }
    std::vector<std::string> args{"Xvfb",      "-displayfd", std::to_string(ready[1]),
                                  "-nolisten", "tcp",        "-noreset"};
    for (int s = 0; s < screens; ++s) {
        args.insert(args.end(), {"-screen", std::to_string(s), "1024x768x24"});
    }
    if (shared_memory == SharedMemory::withheld) args.insert(args.end(), {"-extension", "MIT-SHM"});
    // The server shuts down when the test that started it ends, crashed or not
    // (util-linux's setpriv sets the signal its parent's death sends it).
    args.insert(args.begin(), {"setpriv", "--pdeathsig", "TERM", "--"});
    std::vector<char*> argv = exec_vector(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ready[1]);
    if (spawned != 0) {
        close(ready[0]);
        error_ = "Xvfb could not be started: " + std::string(std::strerror(spawned));
        return;
    }
    pid_ = pid;

    // Xvfb writes the display number and a newline once it accepts clients.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{ready[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char c[16];
        const ssize_t n = read(ready[0], c, sizeof c);
        if (n <= 0) break;
        number.append(c, static_cast<size_t>(n));
    }
    close(ready[0]);
    if (number.find('\n') == std::string::npos) {
        error_ = "Xvfb did not start (is the xvfb package installed?)";
        return;
    }
    name_ = ":" + number.substr(0, number.find('\n'));
    XSetErrorHandler(on_x_error);
    connection_ = XOpenDisplay(name_.c_str());
    if (connection_ == nullptr) error_ = "cannot connect to Xvfb on " + name_;
}

VirtualDisplay::~VirtualDisplay() {
    kill_server(SIGTERM);
}

void VirtualDisplay::kill_server(int signal) {
    if (connection_ != nullptr) XCloseDisplay(connection_);
    connection_ = nullptr;
    if (pid_ <= 0) return;
    kill(pid_, signal);
    reap();
}

void VirtualDisplay::reap() {
    int status = 0;
    const bool ended = wait_until([&] { return waitpid(pid_, &status, WNOHANG) == pid_; },
                                  std::chrono::seconds(10));
    if (!ended) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    pid_ = -1;
}

}  // namespace xdrive
