// A child process with its standard output and error on pipes: started, read line by
// line, waited for, and killed when the owner goes away. Should the test crash instead, the
// children the tools start end all the same: each is a client of the test's own Xvfb, which
// dies with the test (virtual_display.h), or ends by itself.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "wait.h"

namespace xdrive {

struct ProcessSetup {
    std::string program;                                   // a path, or a name looked up on PATH
    std::vector<std::string> args;                         // after argv[0]
    std::string cwd;                                       // empty: the caller's
    std::vector<std::pair<std::string, std::string>> env;  // added to the caller's
    std::vector<std::string> unset_env;                    // removed from the caller's
    std::string stdout_file;  // standard output opened on this file instead of the pipe
    std::vector<int> closed;  // standard descriptors (0, 1, 2) left closed in the child
    // Standard output a terminal in raw mode instead of a pipe (a pseudo-terminal whose
    // master the caller reads): a terminal, unlike a pipe, takes part of a write when full.
    bool stdout_terminal = false;
    // Standard output in non-blocking mode on the child's side, as some launchers hand it
    // over.
    bool nonblocking_stdout = false;
    // Standard error's pipe already full when the child starts, and read by nobody until
    // the caller asks for the error text.
    bool full_stderr = false;
    // Libraries preloaded into the child, after any that XDRIVE_PRELOAD names; the caller's
    // own LD_PRELOAD is never passed on.
    std::vector<std::string> preload;
};

// Null-terminated pointers to the strings, as exec takes them; valid while they live.
std::vector<char*> exec_vector(std::vector<std::string>& strings);

class Process {
   public:
    explicit Process(const ProcessSetup& setup);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // The next line of standard output, without its newline, or nothing when none came
    // within `limit` (or the output ended).
    std::optional<std::string> read_line(std::chrono::milliseconds limit = patience);
    // Whatever standard output holds now, without waiting.
    std::string take_output();
    // Bytes of standard output handed out so far by read_line (with its newlines) and
    // take_output.
    std::size_t output_taken() const { return taken_; }
    // Closes the reading end of standard output, as a reader that has had enough does.
    void close_output();
    // Bytes of standard output in the pipe that nobody has read yet, and how many it holds.
    std::size_t unread_output() const;
    std::size_t output_capacity() const;
    // Standard error so far; after the process has ended, all of it.
    std::string error_text();

    bool running();
    // The exit status, 128 + the signal for a killed process, or nothing if still running
    // after `limit`.
    std::optional<int> wait_exit(std::chrono::milliseconds limit = patience);
    void kill_now();

   private:
    void pump(int timeout_ms);

    pid_t pid_ = -1;
    int out_fd_ = -1;
    int err_fd_ = -1;
    std::string out_;
    std::size_t taken_ = 0;
    std::string err_;
    std::optional<int> status_;
};

}  // namespace xdrive
