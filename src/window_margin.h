// What a window larger than the layout shows beyond the full-window button, where a desktop
// that ignores the size hints makes it so: a tint that no button has, so that nobody takes it
// for one.
#pragma once

// Fills what lies right of and below `width` x `height`, in the coordinates the current
// transform draws in, on the current display's back buffer, over the part of the
// full-window button's outline that spills there; nothing when the display is not larger.
void draw_window_margin(int width, int height);
