// The buttons' layout: the numbers to change for other buttons. The program lays its buttons
// out from here, and every test and tool takes the layout from here too.
#pragma once

#include "cbutton.h"

constexpr int window_width = 800;
constexpr int window_height = 600;

// A staircase from the top-left corner, each stair stair_step right of and below the one
// before, then one more button under all of them that covers the whole window.
constexpr int stair_count = 10;
constexpr int stair_width = 300;
constexpr int stair_height = 50;
constexpr int stair_step = 50;
constexpr int total_button_count = stair_count + 1;

// Where stair i lies, for i from 0 to stair_count - 1.
constexpr CBUTTON stair_button(int i) {
    return {stair_step * i, stair_step * i, stair_width, stair_height};
}

// The last button, number stair_count: the whole window.
constexpr CBUTTON window_button() {
    return {0, 0, window_width, window_height};
}

// Button i as the program lays it out, for i from 0 to total_button_count - 1.
constexpr CBUTTON layout_button(int i) {
    return i < stair_count ? stair_button(i) : window_button();
}
