// Histograms of frame intervals drawn with Allegro's primitives and TrueType font on a
// memory bitmap, then written out as PNG.
#include "chart.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>

#include <algorithm>
#include <cstdlib>

#include "capture.h"
#include "measure.h"

namespace bench {

namespace {

// Turns lists of frame intervals into one picture: each series becomes a histogram of shares, all
// are scaled by the tallest bin of any of them, and the bars, axis, marker and legend are drawn on
// a memory bitmap. The bitmap is then copied pixel by pixel into an image and saved as PNG. The
// drawing code shares these constants, so plot area and time range change here, while some label
// texts repeat their values by hand.
constexpr int width = 960;
constexpr int height = 540;
constexpr float left = 70, right = 930, top = 60, bottom = 470;
// Around the 16.7 ms period, where the frames are; outliers go to the end bins.
constexpr double min_ms = 8;
constexpr double max_ms = 26;
constexpr double bin_ms = 0.1;
// (26 - 8) / 0.1 gives 180 bins, each about 4.8 pixels wide over the 860 pixels of the plot.
constexpr int bins = static_cast<int>((max_ms - min_ms) / bin_ms);
constexpr double period_ms = 1000.0 / 60.0;

// Maps linearly, without clamping: 8 ms lands on `left`, 26 ms on `right`, and 17 ms halfway at
// 500.
float x_of(double ms) {
    return left + static_cast<float>((ms - min_ms) / (max_ms - min_ms)) * (right - left);
}

// Shares instead of counts make programs with different numbers of frames comparable: the bins of
// a non-empty series add up to about 1. With no intervals every bin stays 0.
std::vector<double> histogram(const std::vector<double>& intervals) {
    std::vector<double> counts(bins, 0);
    for (double ms : intervals) {
        // An interval of 16.67 ms falls in bin 86; 5 ms would give -30 and goes to bin 0, 40 ms
        // would give 320 and goes to bin 179.
        const int bin = std::clamp(static_cast<int>((ms - min_ms) / bin_ms), 0, bins - 1);
        counts[bin] += 1.0 / intervals.size();
    }
    return counts;
}

// Pixels are appended row by row from the top, so the loop order is the image's layout. The bitmap
// must measure `width` by `height`.
xdrive::Image pixels_of(ALLEGRO_BITMAP* bitmap) {
    xdrive::Image image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char r, g, b;
            al_unmap_rgb(al_get_pixel(bitmap, x, y), &r, &g, &b);
            image.pixels.push_back({r, g, b});
        }
    }
    return image;
}

}  // namespace

bool draw_frame_chart(const std::vector<Series>& series, const std::string& font_path,
                      const std::string& png_path) {
    if (!al_install_system(ALLEGRO_VERSION_INT, std::atexit) || !al_init_primitives_addon() ||
        !al_init_font_addon() || !al_init_ttf_addon()) {
        return false;
    }
    // Must come before the bitmap is created: a memory bitmap needs no display, and none is opened
    // here.
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    ALLEGRO_BITMAP* const bitmap = al_create_bitmap(width, height);
    // A negative size asks Allegro for glyphs 14 pixels in total height rather than 14 pixels per
    // em.
    ALLEGRO_FONT* const font = al_load_ttf_font(font_path.c_str(), -14, 0);
    if (bitmap == nullptr || font == nullptr) return false;
    al_set_target_bitmap(bitmap);
    al_clear_to_color(al_map_rgb(255, 255, 255));

    const ALLEGRO_COLOR ink = al_map_rgb(40, 40, 40);
    const ALLEGRO_COLOR faint = al_map_rgb(220, 220, 220);
    const ALLEGRO_COLOR colours[] = {al_map_rgb(31, 119, 180), al_map_rgb(230, 120, 20)};

    std::vector<std::vector<double>> histograms;
    double tallest = 0;
    for (const Series& s : series) {
        histograms.push_back(histogram(s.intervals_ms));
        tallest = std::max(tallest,
                           *std::max_element(histograms.back().begin(), histograms.back().end()));
    }
    // Without any intervals all bins are 0, and the division below would be 0 / 0.
    if (tallest <= 0) tallest = 1;

    for (int ms = static_cast<int>(min_ms); ms <= max_ms; ms += 2) {
        al_draw_line(x_of(ms), top, x_of(ms), bottom, faint, 1);
        al_draw_textf(font, ink, x_of(ms), bottom + 8, ALLEGRO_ALIGN_CENTRE, "%d", ms);
    }
    al_draw_text(font, ink, (left + right) / 2, bottom + 30, ALLEGRO_ALIGN_CENTRE,
                 "interval between frames, ms (the end bins hold everything beyond them)");
    al_draw_text(font, ink, left, 20, 0, "Frame intervals, share of frames per 0.1 ms, all rounds");
    al_draw_line(x_of(period_ms), top, x_of(period_ms), bottom, al_map_rgb(200, 0, 0), 1);
    al_draw_text(font, al_map_rgb(200, 0, 0), x_of(period_ms) + 4, top, 0, "16.7 ms period");

    for (size_t s = 0; s < histograms.size(); ++s) {
        const ALLEGRO_COLOR colour = colours[s % 2];
        for (int b = 0; b < bins; ++b) {
            // The common divisor keeps bar heights comparable between series; the tallest bar gets
            // 390 pixels, which leaves 20 free under `top`.
            const float h = static_cast<float>(histograms[s][b] / tallest) * (bottom - top - 20);
            if (h <= 0) continue;
            // Side by side within the bin, so neither series hides the other.
            const float bin_px = x_of(min_ms + bin_ms) - left;
            // Series 0 takes the left half of the bin and series 1 the right half, about 2.4
            // pixels each. The layout and the two colours suit two series; a third would run into
            // the next bin.
            const float x0 = x_of(min_ms + b * bin_ms) + s * bin_px / 2;
            al_draw_filled_rectangle(x0, bottom - h, x0 + bin_px / 2, bottom, colour);
        }
        const Series& one = series[s];
        al_draw_filled_rectangle(right - 330, top + 10 + 22 * s, right - 316, top + 24 + 22 * s,
                                 colour);
        al_draw_textf(font, ink, right - 308, top + 8 + 22 * s, 0,
                      "%s: %zu frames, p50 %.2f ms, p99 %.2f ms", one.name.c_str(),
                      one.intervals_ms.size(), percentile(one.intervals_ms, 50),
                      percentile(one.intervals_ms, 99));
    }
    // Drawn after the bars so that the axis stays visible over their feet.
    al_draw_line(left, bottom, right, bottom, ink, 1);

    // The pixels are read while the bitmap still exists; only then are font and bitmap released.
    const bool saved = xdrive::save_png(pixels_of(bitmap), png_path);
    al_destroy_font(font);
    al_destroy_bitmap(bitmap);
    return saved;
}

}  // namespace bench
