// The process on a POSIX system: standard streams opened if closed, writes that fail rather
// than kill, and standard output written without stdio, which drops what it holds when a
// write fails with EAGAIN and marks the stream failed.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "display_guard.h"
#include "exit_status.h"
#include "platform.h"

namespace {

// The lowest free descriptor is always the one opened, so each closed stream gets its own.
bool open_missing_std_streams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        if (open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) != fd) return false;
    }
    return true;
}

// As a writer into a pipe whose reader has gone ends conventionally (`buttons | head -1`),
// now that the signal itself is ignored.
[[noreturn]] void end_by_broken_pipe() {
    std::signal(SIGPIPE, SIG_DFL);
    std::raise(SIGPIPE);
    _exit(exit_output_failed);  // only if the signal was blocked
}

bool write_all(const char* text, std::size_t length) {
    while (length > 0) {
        const ssize_t written = write(STDOUT_FILENO, text, length);
        if (written > 0) {
            text += written;
            length -= static_cast<std::size_t>(written);
            continue;
        }
        if (written == 0) {
            errno = EIO;  // a device that takes nothing and reports no error
            return false;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
        // The descriptor's flags are shared with every process that holds it, so they are
        // left as they are: the wait happens here instead.
        pollfd out{STDOUT_FILENO, POLLOUT, 0};
        if (poll(&out, 1, -1) < 0 && errno != EINTR) return false;
    }
    return true;
}

}  // namespace

bool guard_process() {
    // First of all, before any descriptor is opened.
    if (!open_missing_std_streams()) return false;
    // A write past the file-size limit (`ulimit -f`) then fails with EFBIG, as one to a full
    // disk fails with ENOSPC; a write into a closed pipe or socket fails with EPIPE, and a
    // display server that has gone reaches the display guard rather than killing silently.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    guard_display();
    return true;
}

bool write_output(const char* text, std::size_t length) {
    if (write_all(text, length)) return true;
    if (errno == EPIPE) end_by_broken_pipe();
    std::fprintf(stderr, "buttons: could not write to standard output: %s\n", std::strerror(errno));
    return false;
}
