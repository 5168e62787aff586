// Click lines go straight to standard output's descriptor: a reader that is slow to take
// them, on a pipe in non-blocking mode too, is waited for, and nothing is torn or lost.
#pragma once

#include <cstddef>

// Writes all `length` bytes of `text` to standard output. When the descriptor is in
// non-blocking mode and full, waits until the reader makes room, as a blocking one would.
// False when the output failed; errno says why.
bool write_output(const char* text, std::size_t length);

// Makes a write past the file-size limit (`ulimit -f`) fail with EFBIG, as one to a full disk
// fails with ENOSPC, rather than end the process by SIGXFSZ without a word.
void fail_writes_past_size_limit();
