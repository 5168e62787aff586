// The process on Windows: the console's streams as the C library gives them.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display_guard.h"
#include "exit_status.h"
#include "platform.h"

bool guard_process() {
    guard_display();
    return true;
}

bool write_output(const char* text, std::size_t length) {
    if (std::fwrite(text, 1, length, stdout) == length && std::fflush(stdout) == 0) return true;
    if (errno == EPIPE) std::exit(exit_output_failed);  // the reader has gone: nothing to say
    std::fprintf(stderr, "buttons: could not write to standard output: %s\n", std::strerror(errno));
    return false;
}
