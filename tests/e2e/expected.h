// What the program must show and print, shared by the window tests on Linux and the
// Windows check: presses with the lines they give, and the grey of each button.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

struct Press {
    int x;
    int y;
    std::initializer_list<int> reports;  // button numbers, as printed
};

// Button i (printed as i + 1) covers columns 50i .. 50i+299 and rows 50i .. 50i+49;
// button 11 covers the whole window.
inline const Press presses[] = {
    {10, 10, {1, 11}},   {400, 300, {7, 11}},  {700, 20, {11}},      {799, 599, {11}},
    {0, 0, {1, 11}},     {299, 49, {1, 11}},   {300, 0, {11}},       {0, 50, {11}},
    {50, 49, {1, 11}},   {50, 50, {2, 11}},    {349, 99, {2, 11}},   {350, 99, {11}},
    {349, 100, {3, 11}},  // below button 2, inside button 3
    {49, 50, {11}},      {450, 450, {10, 11}}, {749, 499, {10, 11}}, {750, 499, {11}},
    {449, 475, {11}},    {600, 470, {10, 11}}, {5, 599, {11}},
};

// The grey of button i among eleven: i * 255 / 11, truncated.
constexpr std::uint8_t greys[] = {0, 23, 46, 69, 92, 115, 139, 162, 185, 208, 231};

// The lines a numbered list of buttons prints, in that order.
inline std::vector<std::string> lines_for(std::initializer_list<int> numbers) {
    std::vector<std::string> lines;
    for (int n : numbers) lines.push_back("Button #" + std::to_string(n) + " clicked.");
    return lines;
}

// The lines a press at (x, y) gives, worked out from the layout alone.
inline std::vector<std::string> lines_at(int x, int y) {
    std::vector<std::string> lines;
    for (int i = 0; i < 10; ++i) {
        if (x >= 50 * i && x < 50 * i + 300 && y >= 50 * i && y < 50 * i + 50) {
            lines.push_back("Button #" + std::to_string(i + 1) + " clicked.");
        }
    }
    if (x >= 0 && y >= 0 && x < 800 && y < 600) lines.push_back("Button #11 clicked.");
    return lines;
}

// What a window larger than 800 x 600 shows beyond the full-window button: one tint that
// no button has.
constexpr std::uint8_t margin_rgb[] = {48, 56, 80};
