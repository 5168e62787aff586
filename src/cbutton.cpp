// The button record's operations: heap storage of the array, the hit test, label placement.
#include "cbutton.h"

// The null-address assertion is part of the array's contract, so it holds in every build,
// whatever NDEBUG the build type sets.
#undef NDEBUG
#include <cassert>
#include <cstdlib>

void alloc_cbutton_array(CBUTTON** cbuttonp, unsigned count) {
    free_cbutton_array(cbuttonp);
    *cbuttonp = static_cast<CBUTTON*>(std::calloc(count, sizeof(CBUTTON)));
}

void realloc_cbutton_array(CBUTTON** cbuttonp, unsigned count) {
    const std::size_t bytes = std::size_t{count} * sizeof(CBUTTON);
    if (bytes == 0) {
        // realloc to zero bytes may free the block and still return null; make that
        // one meaning explicit instead of guessing whether it failed.
        free_cbutton_array(cbuttonp);
        return;
    }
    void* const grown = std::realloc(*cbuttonp, bytes);
    if (grown == nullptr) {
        free_cbutton_array(cbuttonp);
        return;
    }
    *cbuttonp = static_cast<CBUTTON*>(grown);
}

void free_cbutton_array(CBUTTON** cbuttonp) {
    assert(cbuttonp);
    std::free(*cbuttonp);
    *cbuttonp = nullptr;
}

void init_cbutton_array(CBUTTON* cbutton, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        init_cbutton(&cbutton[i], 0, 0, 1, 1);
    }
}

void init_cbutton(CBUTTON* cbutton, int x, int y, int w, int h) {
    cbutton->x = x;
    cbutton->y = y;
    cbutton->w = w;
    cbutton->h = h;
}

int is_cbutton_clicked(const CBUTTON* cbutton, int px, int py) {
    if (px < cbutton->x) return 0;
    if (py < cbutton->y) return 0;
    if (px > cbutton->x + cbutton->w - 1) return 0;
    if (py > cbutton->y + cbutton->h - 1) return 0;
    return 1;
}

CBUTTON_LABEL_POS place_cbutton_label(const CBUTTON* cbutton, int line_height) {
    const float cx = cbutton->x + cbutton->w / 2.0f;
    const float cy = cbutton->y + cbutton->h / 2.0f;
    const float lh = static_cast<float>(line_height);
    return {cx, cy - lh / 2.0f};
}
