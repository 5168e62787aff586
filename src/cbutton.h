// A button is a plain rectangle in window pixels; this header holds the record, the
// heap array that stores buttons, the hit test and the label placement. No graphics here.
#pragma once

#include <cstdint>

// Names in C's style, on purpose: the button module's interface is the one the program was
// written to, a record named in capitals and free functions named verb first with the
// record after (init_cbutton, free_cbutton_array), over raw heap memory and a count the
// caller keeps. It stays so; the code around it uses ordinary C++ names (WindowSize,
// lay_out_buttons).
struct CBUTTON {
    std::int32_t x;  // left edge
    std::int32_t y;  // top edge, y grows downwards
    std::int32_t w;
    std::int32_t h;
};

// Frees whatever *cbuttonp holds, then stores a block of `count` zero-filled records
// into it, or a null when the heap cannot supply one.
void alloc_cbutton_array(CBUTTON** cbuttonp, unsigned count);

// Resizes *cbuttonp to `count` records, keeping the ones that fit; added records are
// left unset. When the heap cannot supply the block, the old one is freed and
// *cbuttonp becomes null, so the caller never leaks nor keeps a too-short array.
void realloc_cbutton_array(CBUTTON** cbuttonp, unsigned count);

// Frees the block *cbuttonp holds (a null is fine) and nulls the pointer.
void free_cbutton_array(CBUTTON** cbuttonp);

// Sets each of the first `count` records to the 1 x 1 button at (0, 0).
void init_cbutton_array(CBUTTON* cbutton, unsigned count);

void init_cbutton(CBUTTON* cbutton, int x, int y, int w, int h);

// 1 when (px, py) lies in columns x .. x+w-1 and rows y .. y+h-1, else 0; a button
// with a zero or negative size is never hit.
int is_cbutton_clicked(const CBUTTON* cbutton, int px, int py);

// The label painted on button number n, filled with n as printf would.
constexpr char cbutton_label_format[] = "Button #%i";

// Where a label goes: x is its horizontal centre, y the top of its text line.
struct CBUTTON_LABEL_POS {
    float x;
    float y;
};

// Centres a text line of `line_height` pixels on the button, in unrounded floats, so an
// odd size puts the label on a half pixel.
CBUTTON_LABEL_POS place_cbutton_label(const CBUTTON* cbutton, int line_height);
