// Defences against a misbehaving desktop: closed standard streams at start, and a display
// connection that breaks while the program runs.
#pragma once

// Opens the null device on whichever of standard input, output and error is closed, so that
// no later descriptor (the display connection above all) takes their numbers. False when
// that could not be done; then the program must not go on.
bool open_missing_std_streams();

// Makes a broken display connection or a protocol error end the process at once: one line
// on standard error, status exit_display_lost, never waiting on a lock the main thread may
// hold. Without this the X library calls exit() from the library's event thread, and the
// library's exit handler then waits forever on the main thread or tears down what it still
// uses. Nothing to do where the library does not draw through X.
// SIGPIPE is ignored from here on: a write into the socket of a server that has gone must
// reach that handler, not end the process without a word.
void end_on_display_failure();

// Marks the time the window is being created: a request the display refuses then means
// the window could not be created (a GL driver that does not load is refused so), and the
// process ends with exit_display instead, after the same line.
void set_creating_window(bool creating);

// Ends the process by SIGPIPE, as a writer into a pipe whose reader has gone ends
// conventionally (`buttons | head -1`), now that the signal itself is ignored.
[[noreturn]] void end_by_broken_pipe();
