#!/usr/bin/env python3
"""Draws the program's icon, its staircase of buttons, as a 48 x 48 SVG and the same
picture as a PNG, from one list of rectangles. Python's standard library only.

    python3 make_icons.py SVG PNG
"""
import struct
import sys
import zlib

SIZE = 48
WHITE = 255

# Five steps in the program's own greys (buttons 0, 2, 4, 6 and 8), over the full-window
# button's grey, each a shade lighter and lower-right of the one before, as in the window.
STEPS = 5
STEP_GREYS = [0, 46, 92, 139, 185]
BACKGROUND = 231
STEP_W, STEP_H = 24, 8
STEP_DX = 5
ORIGIN = 3


def rectangles():
    """(x, y, w, h, grey) in painting order: each step a white outline, its fill, and a
    white bar where its label would be; the lowest index is painted last, so on top."""
    out = [(0, 0, SIZE, SIZE, WHITE), (1, 1, SIZE - 2, SIZE - 2, BACKGROUND)]
    for i in reversed(range(STEPS)):
        x, y = ORIGIN + STEP_DX * i, ORIGIN + STEP_H * i
        out.append((x, y, STEP_W, STEP_H, WHITE))
        out.append((x + 1, y + 1, STEP_W - 2, STEP_H - 2, STEP_GREYS[i]))
        out.append((x + STEP_W // 2 - 5, y + STEP_H // 2 - 1, 10, 2, WHITE))
    return out


def svg():
    rects = "".join(
        f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" fill="#{g:02x}{g:02x}{g:02x}"/>\n'
        for x, y, w, h, g in rectangles())
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
            f'viewBox="0 0 {SIZE} {SIZE}" shape-rendering="crispEdges">\n'
            f"  <title>buttons</title>\n{rects}</svg>\n")


def png():
    pixels = [[0] * SIZE for _ in range(SIZE)]
    for x, y, w, h, g in rectangles():
        for row in range(y, y + h):
            for column in range(x, x + w):
                pixels[row][column] = g
    # Grey, 8 bits, each row after its filter byte (0: none).
    raw = b"".join(b"\0" + bytes(row) for row in pixels)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data)))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 0, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_icons.py SVG PNG")
    with open(sys.argv[1], "w", encoding="utf-8") as f:
        f.write(svg())
    with open(sys.argv[2], "wb") as f:
        f.write(png())


if __name__ == "__main__":
    main()
