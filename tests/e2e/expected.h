// What the program must show and print, worked out from the layout in src/layout.h and shared
// by the window tests on Linux, the Windows check and the package check: the points to press
// with the lines they give, and the grey of each button.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "layout_points.h"

using layout_points::buttons_at;
using layout_points::lines_at;
using layout_points::Point;

// Points worth a press: each button's four inside corners and the points just outside them,
// the window's corners, and a few points of the demo's own layout (its top-left stair, its
// centre, a point on the full-window button alone, the far corner); only those inside the
// window, each once.
inline std::vector<Point> press_points() {
    std::vector<Point> points{{10, 10}, {400, 300}, {700, 20}, {799, 599}};
    for (int i = 0; i < total_button_count; ++i) {
        const CBUTTON b = layout_button(i);
        const int right = b.x + b.w - 1;
        const int bottom = b.y + b.h - 1;
        points.insert(points.end(), {{b.x, b.y},
                                     {right, b.y},
                                     {b.x, bottom},
                                     {right, bottom},
                                     {b.x - 1, b.y},
                                     {b.x, b.y - 1},
                                     {right + 1, bottom},
                                     {right, bottom + 1}});
    }
    points.insert(points.end(), {{0, 0},
                                 {window_width - 1, 0},
                                 {0, window_height - 1},
                                 {window_width - 1, window_height - 1}});
    std::vector<Point> inside;
    for (const Point& p : points) {
        if (p.x < 0 || p.y < 0 || p.x >= window_width || p.y >= window_height) continue;
        bool seen = false;
        for (const Point& q : inside) seen = seen || (q.x == p.x && q.y == p.y);
        if (!seen) inside.push_back(p);
    }
    return inside;
}

// Points of the layout for tests that need a press of a kind: on the first stair, on the
// last (the two report differently), and where the full-window button lies alone (the
// window's far corner if the stairs cover it all).
const Point on_first_stair = layout_points::centre_of(stair_button(0));
const Point on_last_stair = layout_points::centre_of(stair_button(stair_count - 1));
const Point on_window_button_alone =
    layout_points::window_button_only().value_or(Point{window_width - 1, window_height - 1});

// What presses at `points` write to standard output, in that order.
inline std::string output_of(const std::vector<Point>& points) {
    std::string text;
    for (const Point& p : points) {
        for (const std::string& line : lines_at(p.x, p.y)) text += line + "\n";
    }
    return text;
}

inline std::string where(const Point& p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

// The grey of button i: i * 255 / total_button_count, truncated.
constexpr std::uint8_t button_grey(int i) {
    return static_cast<std::uint8_t>(i * 255 / total_button_count);
}

// What a window larger than the layout's shows beyond the full-window button: one tint that
// no button has.
constexpr std::uint8_t margin_rgb[] = {48, 56, 80};
