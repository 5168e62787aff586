// Starts Xvfb with -displayfd, so the server itself picks a free display and says which.
#include <X11/Xlib.h>

#include "virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "process.h"
#include "wait.h"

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

VirtualDisplay::VirtualDisplay(int screens) {
    int ready[2];
    if (pipe(ready) != 0) {
        error_ = "pipe failed";
        return;
    }
    // Prepared before fork, so the child only execs.
    std::vector<std::string> args{"Xvfb",      "-displayfd", std::to_string(ready[1]),
                                  "-nolisten", "tcp",        "-noreset"};
    for (int s = 0; s < screens; ++s) {
        args.insert(args.end(), {"-screen", std::to_string(s), "1024x768x24"});
    }
    std::vector<char*> argv = exec_vector(args);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(127);
        close(ready[0]);
        const int null_fd = open("/dev/null", O_RDWR);
        dup2(null_fd, STDIN_FILENO);
        dup2(null_fd, STDOUT_FILENO);
        dup2(null_fd, STDERR_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(ready[1]);
    if (pid_ < 0) {
        close(ready[0]);
        error_ = "fork failed";
        return;
    }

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
