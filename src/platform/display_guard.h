// The half of the process's guard that belongs to the desktop: on X, the library's failure
// handlers taken over; elsewhere nothing.
#pragma once

// Makes a broken display connection or a refused request end the process at once, with one
// line on standard error and status exit_display_lost.
void guard_display();

// On X: from here on a refused request is ignored and a broken connection ends the process
// quietly with `status`: the run has ended, whatever the window's last frames meet.
void keep_ending(int status);
