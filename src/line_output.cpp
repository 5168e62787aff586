// Standard output without stdio on POSIX: stdio drops what it holds when a write fails
// with EAGAIN, and marks the stream failed.
#include "line_output.h"

#if defined(_WIN32)

#include <cstdio>

bool write_output(const char* text, std::size_t length) {
    return std::fwrite(text, 1, length, stdout) == length && std::fflush(stdout) == 0;
}

void fail_writes_past_size_limit() {}

#else

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

bool write_output(const char* text, std::size_t length) {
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

void fail_writes_past_size_limit() {
    std::signal(SIGXFSZ, SIG_IGN);
}

#endif
