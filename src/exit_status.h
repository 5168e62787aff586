// The program's exit statuses, one for each way a run can end.
#pragma once

enum ExitStatus {
    exit_ok = 0,  // Escape pressed or the window closed
    // Set-up steps, reported through the status alone.
    exit_system = 1,  // the system or the keyboard driver
    exit_mouse = 2,   // most often: no display could be reached
    exit_addons = 3,  // primitives, font or TrueType add-on
    exit_display = 4,
    exit_timer = 5,
    exit_queue = 6,
    // The rest also write one line on standard error.
    exit_out_of_memory = 7,  // the heap could not supply the button array
    exit_display_lost = 8,   // the display connection broke, or the server refused a request
    exit_output_failed = 9,  // standard output would not take a click line
};
