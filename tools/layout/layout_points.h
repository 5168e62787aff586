// Where a press lands among the buttons of src/layout.h, worked out from the layout's numbers
// by the tools' and tests' own arithmetic: the lines a press gives and points to press.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "layout.h"

namespace layout_points {

struct Point {
    int x;
    int y;
};

inline bool covers(const CBUTTON& b, int x, int y) {
    return x >= b.x && x <= b.x + b.w - 1 && y >= b.y && y <= b.y + b.h - 1;
}

// The numbers, from 1, of every button under (x, y), in index order.
inline std::vector<int> buttons_at(int x, int y) {
    std::vector<int> numbers;
    for (int i = 0; i < total_button_count; ++i) {
        if (covers(layout_button(i), x, y)) numbers.push_back(i + 1);
    }
    return numbers;
}

inline std::string line_of(int number) {
    return "Button #" + std::to_string(number) + " clicked.";
}

// The lines a numbered list of buttons prints, in that order.
inline std::vector<std::string> lines_for(const std::vector<int>& numbers) {
    std::vector<std::string> lines;
    for (const int n : numbers) lines.push_back(line_of(n));
    return lines;
}

inline std::vector<std::string> lines_at(int x, int y) {
    return lines_for(buttons_at(x, y));
}

// Whether no button of a lower index, painted over it, hides any of button i.
inline bool lies_uncovered(int i) {
    const CBUTTON b = layout_button(i);
    for (int j = 0; j < i; ++j) {
        const CBUTTON o = layout_button(j);
        if (o.x < b.x + b.w && b.x < o.x + o.w && o.y < b.y + b.h && b.y < o.y + o.h) return false;
    }
    return true;
}

// The buttons, by index, whose labels show whole.
inline std::vector<int> labelled_buttons() {
    std::vector<int> shown;
    for (int i = 0; i < total_button_count; ++i) {
        if (lies_uncovered(i)) shown.push_back(i);
    }
    return shown;
}

inline Point centre_of(const CBUTTON& b) {
    return {b.x + b.w / 2, b.y + b.h / 2};
}

// A point in the window where only the full-window button lies, searched from the top-right
// (in the demo's layout (700, 20)); nothing when the other buttons cover the whole window.
inline std::optional<Point> window_button_only() {
    const std::vector<int> only{total_button_count};
    const int down = std::max(1, window_height / 30);
    const int left = std::max(1, window_width / 40);
    for (int y = down; y < window_height; y += down) {
        for (int x = window_width * 7 / 8; x >= 0; x -= left) {
            if (buttons_at(x, y) == only) return Point{x, y};
        }
    }
    return std::nullopt;
}

}  // namespace layout_points
