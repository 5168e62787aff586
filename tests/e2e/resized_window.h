// A window of any size judged against the picture at its own size: the buttons exactly where
// they are at that size from the top-left, one tint beyond, and presses that report the
// buttons painted under them.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "capture.h"
#include "window_test.h"

constexpr xdrive::Rgb margin{margin_rgb[0], margin_rgb[1], margin_rgb[2]};
constexpr int picture_width = window_width;
constexpr int picture_height = window_height;

// How a capture of a window of any size departs from the picture at its own size: pixels of
// the area they share that differ, and pixels beyond the picture that are not the tint.
struct Departure {
    long differing = 0;
    long off_margin = 0;
    std::string first;  // where the first of them lies

    bool none() const { return differing == 0 && off_margin == 0; }
};

inline void note(Departure& d, int x, int y, xdrive::Rgb got) {
    if (!d.first.empty()) return;
    d.first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(got.r) +
              "," + std::to_string(got.g) + "," + std::to_string(got.b);
}

inline Departure departure(const xdrive::Image& shot, const xdrive::Image& picture) {
    Departure d;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const xdrive::Rgb got = shot.at(x, y);
            if (x < picture_width && y < picture_height) {
                if (got == picture.at(x, y)) continue;
                ++d.differing;
            } else {
                if (got == margin) continue;
                ++d.off_margin;
            }
            note(d, x, y, got);
        }
    }
    return d;
}

inline std::ostream& operator<<(std::ostream& os, const Departure& d) {
    return os << d.differing << " pixels differ from the picture at its own size and "
              << d.off_margin << " beyond it are not the margin's tint; first " << d.first;
}

// Waits until the window has a size that `wanted` accepts and shows the picture at its
// top-left, the tint beyond; says how it departs if that never came.
template <typename Wanted>
std::optional<xdrive::AppWindow> wait_shown(const xdrive::AppWindow& w, Wanted wanted,
                                            const xdrive::Image& picture, Departure& last) {
    std::optional<xdrive::AppWindow> now;
    xdrive::wait_until([&] {
        now = xdrive::regain(w);
        if (!now || !wanted(now->width, now->height)) return false;
        last = departure(xdrive::capture(*now), picture);
        return last.none();
    });
    return now;
}

inline std::optional<xdrive::AppWindow> wait_shown(const xdrive::AppWindow& w, int width,
                                                   int height, const xdrive::Image& picture,
                                                   Departure& last) {
    return wait_shown(
        w, [&](int x, int y) { return x == width && y == height; }, picture, last);
}

// Waits until the window has a size other than its own and shows the picture there.
inline std::optional<xdrive::AppWindow> wait_shown_resized(const xdrive::AppWindow& w,
                                                           const xdrive::Image& picture,
                                                           Departure& last) {
    return wait_shown(
        w, [](int x, int y) { return x != picture_width || y != picture_height; }, picture, last);
}

class ResizeTest : public WindowTest {
   protected:
    // The window at its own size, as the reference for every other size.
    const xdrive::AppWindow* launch_with_picture(RunOptions options = {}) {
        const xdrive::AppWindow* w = launch_ready(std::move(options));
        if (w == nullptr) return nullptr;
        EXPECT_EQ(w->width, picture_width);
        EXPECT_EQ(w->height, picture_height);
        picture_ = xdrive::capture(*w);
        EXPECT_FALSE(picture_.empty());
        return w;
    }

    // Every press of the table that falls inside the window reports as at its own size;
    // presses beyond the picture report nothing.
    void expect_presses_report_what_is_painted(const xdrive::AppWindow& w) {
        for (const Point& p : press_points()) {
            if (p.x >= w.width || p.y >= w.height) continue;
            xdrive::click(w, p.x, p.y);
            expect_report_of(p);
        }
        const int beyond[][2] = {{picture_width, 0},
                                 {picture_width, picture_height - 1},
                                 {picture_width - 1, picture_height},
                                 {0, picture_height},
                                 {w.width - 1, w.height - 1}};
        for (const auto& [x, y] : beyond) {
            if (x >= w.width || y >= w.height) continue;
            if (x < picture_width && y < picture_height) continue;
            xdrive::click(w, x, y, xdrive::right_button);
            expect_report_of({x, y});
        }
        // Back over the buttons: without a window manager the keyboard's focus follows the
        // pointer, and the window may shrink away from under it.
        xdrive::move_to(w, on_first_stair.x, on_first_stair.y);
    }

    xdrive::Image picture_;
};
