// The layout of src/layout.h as the browser check takes it, printed as JSON: the window, the
// buttons, the greys, the buttons whose labels show, the points to press with the buttons
// each one hits, and a few points of a kind. Built with the page, run by node.
#include <cstdio>
#include <string>
#include <vector>

#include "expected.h"

namespace {

std::string list(const std::vector<int>& numbers) {
    std::string text;
    for (const int n : numbers) text += (text.empty() ? "" : ",") + std::to_string(n);
    return "[" + text + "]";
}

std::string point(const Point& p) {
    return "{\"x\":" + std::to_string(p.x) + ",\"y\":" + std::to_string(p.y) +
           ",\"reports\":" + list(buttons_at(p.x, p.y)) + "}";
}

std::string points(const std::vector<Point>& ps) {
    std::string text;
    for (const Point& p : ps) text += (text.empty() ? "" : ",") + point(p);
    return "[" + text + "]";
}

}  // namespace

int main() {
    std::vector<int> greys;
    std::string buttons;
    for (int i = 0; i < total_button_count; ++i) {
        greys.push_back(button_grey(i));
        const CBUTTON b = layout_button(i);
        buttons += (i == 0 ? "" : ",") + list({b.x, b.y, b.w, b.h});
    }
    // Points well inside their buttons, for a canvas the page has scaled, where a press's
    // position is rounded through the scale.
    std::vector<Point> inside;
    for (const int i : {0, 1, stair_count / 2, stair_count - 1}) {
        inside.push_back(layout_points::centre_of(stair_button(i)));
    }
    inside.push_back(on_window_button_alone);
    std::printf(
        "{\"width\":%d,\"height\":%d,\"buttons\":[%s],\"greys\":%s,\"labelled\":%s,"
        "\"presses\":%s,\"inside\":%s,\"onFirst\":%s,\"onLast\":%s,\"alone\":%s,"
        "\"centre\":%s}\n",
        window_width, window_height, buttons.c_str(), list(greys).c_str(),
        list(layout_points::labelled_buttons()).c_str(), points(press_points()).c_str(),
        points(inside).c_str(), point(on_first_stair).c_str(), point(on_last_stair).c_str(),
        point(on_window_button_alone).c_str(),
        point({window_width / 2, window_height / 2}).c_str());
    return 0;
}
