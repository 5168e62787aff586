// Child processes for the tests: posix_spawn with extra environment, pipes read by poll.
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace xdrive {

namespace {

std::vector<std::string> child_environment(const ProcessSetup& setup) {
    std::string preload;
    if (const char* const extra = std::getenv("XDRIVE_PRELOAD")) preload = extra;
    for (const std::string& library : setup.preload) {
        preload += (preload.empty() ? "" : ":") + library;
    }
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = name == "LD_PRELOAD";
        for (const auto& [key, value] : setup.env) replaced = replaced || key == name;
        for (const auto& key : setup.unset_env) replaced = replaced || key == name;
        if (!replaced) env.push_back(entry);
    }
    for (const auto& [key, value] : setup.env) env.push_back(key + "=" + value);
    if (!preload.empty()) env.push_back("LD_PRELOAD=" + preload);
    return env;
}

// A pseudo-terminal in raw mode, so that it passes the bytes as they are: its master for
// reading, its other side for the child. False if the system has none to give.
bool open_terminal(int ends[2]) {
    ends[0] = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (ends[0] < 0) return false;
    char name[64];
    if (grantpt(ends[0]) == 0 && unlockpt(ends[0]) == 0 &&
        ptsname_r(ends[0], name, sizeof name) == 0) {
        ends[1] = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    termios mode{};
    if (ends[1] >= 0 && tcgetattr(ends[1], &mode) == 0) {
        cfmakeraw(&mode);
        if (tcsetattr(ends[1], TCSANOW, &mode) == 0) return true;
    }
    close(ends[0]);
    if (ends[1] >= 0) close(ends[1]);
    return false;
}

// Writes into the pipe until it takes no more, leaving it blocking as it was.
void fill(int pipe_end) {
    const int flags = fcntl(pipe_end, F_GETFL);
    fcntl(pipe_end, F_SETFL, flags | O_NONBLOCK);
    const std::string page(4096, '.');
    while (write(pipe_end, page.data(), page.size()) > 0) {
    }
    while (write(pipe_end, ".", 1) > 0) {
    }
    fcntl(pipe_end, F_SETFL, flags);
}

void read_available(int& fd, std::string& into) {
    if (fd < 0) return;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, static_cast<size_t>(n));
            continue;
        }
        // The writer closed its end; a terminal's master says so with EIO.
        if (n == 0 || errno == EIO) {
            close(fd);
            fd = -1;
        }
        return;
    }
}

}  // namespace

std::vector<char*> exec_vector(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

Process::Process(const ProcessSetup& setup) {
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    if (setup.stdout_terminal ? !open_terminal(out) : pipe2(out, O_CLOEXEC) != 0) return;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return;
    }
    // The child's ends: their flags belong to the open file, which the child shares.
    if (setup.nonblocking_stdout) fcntl(out[1], F_SETFL, fcntl(out[1], F_GETFL) | O_NONBLOCK);
    if (setup.full_stderr) fill(err[1]);

    // Everything else the parent holds is close-on-exec, so these three are all the child
    // is given.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (setup.stdout_file.empty()) {
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, setup.stdout_file.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!setup.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, setup.cwd.c_str());
    for (int fd : setup.closed) posix_spawn_file_actions_addclose(&actions, fd);

    // Starts as from a shell, whatever the test's own runner ignores.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> args{setup.program};
    args.insert(args.end(), setup.args.begin(), setup.args.end());
    std::vector<char*> argv = exec_vector(args);
    std::vector<std::string> env = child_environment(setup);
    std::vector<char*> envp = exec_vector(env);
    // posix_spawnp looks the program up on the caller's PATH, not on the child's.
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) == 0) {
        pid_ = pid;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);

    close(out[1]);
    close(err[1]);
    if (pid_ < 0) {
        close(out[0]);
        close(err[0]);
        return;
    }
    out_fd_ = out[0];
    err_fd_ = err[0];
    fcntl(out_fd_, F_SETFL, fcntl(out_fd_, F_GETFL) | O_NONBLOCK);
    fcntl(err_fd_, F_SETFL, O_NONBLOCK);
}

Process::~Process() {
    kill_now();
    if (out_fd_ >= 0) close(out_fd_);
    if (err_fd_ >= 0) close(err_fd_);
}

void Process::pump(int timeout_ms) {
    pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
    if (out_fd_ >= 0 || err_fd_ >= 0) poll(fds, 2, timeout_ms);
    read_available(out_fd_, out_);
    read_available(err_fd_, err_);
}

std::optional<std::string> Process::read_line(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const size_t newline = out_.find('\n');
        if (newline != std::string::npos) {
            std::string line = out_.substr(0, newline);
            out_.erase(0, newline + 1);
            taken_ += newline + 1;
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || out_fd_ < 0) return std::nullopt;
        pump(static_cast<int>(std::min<long>(left.count(), 50)));
    }
}

std::string Process::take_output() {
    pump(0);
    std::string all;
    all.swap(out_);
    taken_ += all.size();
    return all;
}

void Process::close_output() {
    if (out_fd_ >= 0) close(out_fd_);
    out_fd_ = -1;
}

std::size_t Process::unread_output() const {
    int bytes = 0;
    if (out_fd_ < 0 || ioctl(out_fd_, FIONREAD, &bytes) != 0) return 0;
    return static_cast<std::size_t>(bytes);
}

std::size_t Process::output_capacity() const {
    const int bytes = out_fd_ < 0 ? -1 : fcntl(out_fd_, F_GETPIPE_SZ);
    return bytes < 0 ? 0 : static_cast<std::size_t>(bytes);
}

std::string Process::error_text() {
    // Once the process has ended, all it wrote is in the pipe, so one non-blocking read
    // takes it; waiting for the pipe to close could last for ever, as a child it left
    // behind (Wine's server) may hold the pipe open.
    pump(0);
    return err_;
}

bool Process::running() {
    if (pid_ <= 0 || status_) return false;
    int raw = 0;
    if (waitpid(pid_, &raw, WNOHANG) != pid_) return true;
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return false;
}

std::optional<int> Process::wait_exit(std::chrono::milliseconds limit) {
    wait_until([this] { return !running(); }, limit);
    return status_;
}

void Process::kill_now() {
    if (running()) {
        ::kill(pid_, SIGKILL);
        int raw = 0;
        waitpid(pid_, &raw, 0);
        status_ = 128 + SIGKILL;
    }
}

}  // namespace xdrive
