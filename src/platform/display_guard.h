// The half of the process's guard that belongs to the desktop: on X, the library's failure
// handlers taken over; elsewhere nothing.
#pragma once

// Makes a broken display connection or a refused request end the process at once, with one
// line on standard error and status exit_display_lost.
void guard_display();
