// Pixels of a window as the X server holds them, and saving them as a PNG file.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "x_window.h"

namespace xdrive {

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

// As numbers: a std::uint8_t alone would print as a character.
inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "rgb(" << +c.r << ", " << +c.g << ", " << +c.b << ")";
}

constexpr Rgb grey(std::uint8_t level) {
    return {level, level, level};
}

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // row by row from the top-left

    bool empty() const { return pixels.empty(); }
    Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The window's whole area; empty if the server would not give it.
Image capture(const AppWindow& w);

bool save_png(const Image& image, const std::string& path);

}  // namespace xdrive
