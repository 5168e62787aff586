// The picture of frame intervals: one histogram per program over the same axis.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct Series {
    std::string name;
    std::vector<double> intervals_ms;
};

// Draws with Allegro on a memory bitmap, labels in `font_path`; false if it could not.
bool draw_frame_chart(const std::vector<Series>& series, const std::string& font_path,
                      const std::string& png_path);

}  // namespace bench
