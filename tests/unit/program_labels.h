// The program's labels, as the font tests check fonts for them: each on its own button, as
// layout.h lays the buttons out, at the program's size.
#pragma once

#include <array>

#include "font/font_check.h"
#include "layout.h"

inline constexpr std::array<CBUTTON, total_button_count> program_buttons = [] {
    std::array<CBUTTON, total_button_count> buttons{};
    for (int i = 0; i < total_button_count; ++i) buttons[i] = layout_button(i);
    return buttons;
}();

inline constexpr LabelSpace program_labels{-20, program_buttons.data(), total_button_count};
