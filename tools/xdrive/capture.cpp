// XGetImage on the window, unpacked by the visual's channel masks; PNG through libpng.
#include <X11/Xlib.h>

#include "capture.h"

#include <X11/Xutil.h>
#include <png.h>

#include <cstdio>

namespace xdrive {

namespace {

// The 8-bit value of a channel given its mask in the pixel.
std::uint8_t channel(unsigned long pixel, unsigned long mask) {
    // Without this, an empty mask would keep the loop below searching for a set bit that is not
    // there.
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) ++shift;
    const unsigned long max = mask >> shift;
    // Scales the channel's own range to 0..255. With mask 0xF800, shift is 11 and max 31, so a
    // field of 16 becomes 16 * 255 / 31 = 131, and 31 becomes 255.
    return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / max);
}

}  // namespace

Image capture(const AppWindow& w) {
    Image image;
    // The size is the one stored in w, not asked for again, so after a resize the caller needs a
    // fresh AppWindow from regain.
    XImage* const x_image = XGetImage(w.connection, w.id, 0, 0, static_cast<unsigned>(w.width),
                                      static_cast<unsigned>(w.height), AllPlanes, ZPixmap);
    if (x_image == nullptr) return image;
    image.width = w.width;
    image.height = w.height;
    image.pixels.reserve(static_cast<size_t>(w.width) * w.height);
    for (int y = 0; y < w.height; ++y) {
        for (int x = 0; x < w.width; ++x) {
            const unsigned long p = XGetPixel(x_image, x, y);
            // Pushed row by row, which is the order Image::at relies on when it indexes y * width
            // + x.
            image.pixels.push_back({channel(p, x_image->red_mask), channel(p, x_image->green_mask),
                                    channel(p, x_image->blue_mask)});
        }
    }
    XDestroyImage(x_image);
    return image;
}

bool save_png(const Image& image, const std::string& path) {
    if (image.empty()) return false;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    // The 0 says that the samples are 8-bit already. A row takes width * 3 bytes, as Rgb is three
    // single bytes: 3072 for a width of 1024.
    return png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), image.width * 3,
                                   nullptr) != 0;
}

}  // namespace xdrive
