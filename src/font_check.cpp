// FreeType measures the label glyphs as Allegro 5.2's TrueType add-on will cache and draw
// them: the same size request, the same load flags (less the rendering), the same whole
// pixels for advances, kerning and the ascender, the same centring.
#include "font_check.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "cbutton.h"

namespace {

// Allegro caches glyphs on pages at least 256 px a side with a 1 px border around each;
// Allegro 5.2.8 writes past such a page for a glyph wider than 252 px (measured).
constexpr long glyph_page_limit = 252;

// Allegro loads every glyph with these flags and FT_LOAD_RENDER; with flags 0 at
// al_load_ttf_font it adds nothing else.
constexpr FT_Int32 load_flags = FT_LOAD_NO_BITMAP;

// FreeType's own library and the face, read through a stream over the caller's
// descriptor, which stays the caller's.
struct Face {
    FT_Library library = nullptr;
    FT_StreamRec stream{};
    FT_Face face = nullptr;

    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    ~Face() {
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
    }
};

// FreeType's read callback: a count of 0 asks for a seek and takes 0 for success.
unsigned long read_at(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                      unsigned long count) {
    const int fd = static_cast<int>(stream->descriptor.value);
    if (lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) return count == 0 ? 1 : 0;
    unsigned long done = 0;
    while (done < count) {
        const auto n = read(fd, buffer + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<unsigned long>(n);
    }
    return done;
}

FT_Error open_face(int fd, Face& f) {
    struct stat status {};
    if (fstat(fd, &status) != 0 || status.st_size < 0) return FT_Err_Cannot_Open_Stream;
    const FT_Error error = FT_Init_FreeType(&f.library);
    if (error != 0) return error;
    f.stream.descriptor.value = fd;
    f.stream.size = static_cast<unsigned long>(status.st_size);
    f.stream.read = read_at;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &f.stream;
    return FT_Open_Face(f.library, &args, 0, &f.face);
}

// As al_load_ttf_font sets it: a positive size is the nominal pixel size, any other the
// real height of the glyphs (ascender to descender).
FT_Error set_size(FT_Face face, int size) {
    if (size > 0) return FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
    request.height = -static_cast<FT_Long>(size) * 64;
    return FT_Request_Size(face, &request);
}

// Whole pixels from 26.6 fixed point, rounded down as Allegro's right shifts round.
long floor_px(FT_Pos v) {
    return v >= 0 ? static_cast<long>(v / 64) : -static_cast<long>((-v + 63) / 64);
}
long ceil_px(FT_Pos v) {
    return -floor_px(-v);
}

// Twice the area the outline encloses, each contour signed by its direction: an outline
// that encloses nothing inks nothing. Taken from each contour's first point, so that an
// outline lying far out cannot overflow it.
long long enclosed_area(const FT_Outline& outline) {
    long long sum = 0;
    int start = 0;
    for (int c = 0; c < outline.n_contours; ++c) {
        const int end = outline.contours[c];
        const FT_Vector origin = outline.points[start];
        for (int i = start; i <= end; ++i) {
            const FT_Vector& p = outline.points[i];
            const FT_Vector& q = outline.points[i == end ? start : i + 1];
            const long long px = p.x - origin.x, py = p.y - origin.y;
            const long long qx = q.x - origin.x, qy = q.y - origin.y;
            sum += px * qy - qx * py;
        }
        start = end + 1;
    }
    return sum;
}

// One label character's glyph as Allegro caches it: the pixel box FreeType's renderer
// gives its outline (left and top from the pen and the baseline) and its advance.
struct Glyph {
    bool measured = false;
    FT_UInt index = 0;
    long left = 0;
    long top = 0;
    long width = 0;
    long height = 0;
    long advance = 0;
};

// The largest glyph a label may hold: one that fits both a button and a glyph page.
long widest(const LabelSpace& space) {
    return std::min<long>(space.button_width, glyph_page_limit);
}
long tallest(const LabelSpace& space) {
    return std::min<long>(space.button_height, glyph_page_limit);
}

// Loads and measures the glyph of `c`, or says what is wrong with it.
FontFault measure_glyph(FT_Face face, char c, const LabelSpace& space, Glyph& g, FontCheck& check) {
    check.character = c;
    g.index = FT_Get_Char_Index(face, static_cast<unsigned char>(c));
    if (g.index == 0) return FontFault::missing_glyph;
    check.freetype_error = FT_Load_Glyph(face, g.index, load_flags);
    if (check.freetype_error != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return FontFault::unloadable_glyph;
    }
    const FT_Outline& outline = face->glyph->outline;
    FT_BBox box{};
    FT_Outline_Get_CBox(&outline, &box);
    g.left = floor_px(box.xMin);
    g.top = ceil_px(box.yMax);
    g.width = ceil_px(box.xMax) - g.left;
    g.height = g.top - floor_px(box.yMin);
    g.advance = floor_px(face->glyph->advance.x);
    g.measured = true;

    check.glyph_width = g.width;
    check.glyph_height = g.height;
    if (g.width > widest(space) || g.height > tallest(space)) {
        return FontFault::glyph_too_large;
    }
    const bool inked = g.width > 0 && g.height > 0 && enclosed_area(outline) != 0;
    if (!inked && c != ' ') return FontFault::no_ink;
    return FontFault::none;
}

long kerning(FT_Face face, FT_UInt previous, FT_UInt next) {
    FT_Vector delta{};
    if (FT_Get_Kerning(face, previous, next, FT_KERNING_DEFAULT, &delta) != 0) return 0;
    return floor_px(delta.x);
}

void include(InkBox& all, const InkBox& box) {
    if (box.right <= box.left) return;
    if (all.right <= all.left) {
        all = box;
        return;
    }
    all.left = std::min(all.left, box.left);
    all.top = std::min(all.top, box.top);
    all.right = std::max(all.right, box.right);
    all.bottom = std::max(all.bottom, box.bottom);
}

// The ink of one label drawn as draw_cbutton draws it: its text line centred on the
// button, each glyph at the pen plus kerning, below the top by the ascender.
InkBox lay_out(FT_Face face, const char* text, const Glyph* glyphs, const LabelSpace& space,
               int line_height) {
    const CBUTTON button{0, 0, space.button_width, space.button_height};
    const CBUTTON_LABEL_POS pos = place_cbutton_label(&button, line_height);
    const long ascender = floor_px(face->size->metrics.ascender);

    long width = 0;
    FT_UInt previous = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        const Glyph& g = glyphs[static_cast<unsigned char>(*c)];
        if (previous != 0) width += kerning(face, previous, g.index);
        width += g.advance;
        previous = g.index;
    }
    // Allegro centres with the width halved in integers.
    const double x = pos.x - static_cast<double>(width / 2);

    InkBox ink{};
    long pen = 0;
    previous = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        const Glyph& g = glyphs[static_cast<unsigned char>(*c)];
        if (previous != 0) pen += kerning(face, previous, g.index);
        if (g.width > 0 && g.height > 0) {
            const double left = x + static_cast<double>(pen + g.left);
            const double top = pos.y + static_cast<double>(ascender - g.top);
            include(ink, {left, top, left + static_cast<double>(g.width),
                          top + static_cast<double>(g.height)});
        }
        pen += g.advance;
        previous = g.index;
    }
    return ink;
}

bool inside(const InkBox& ink, const LabelSpace& space) {
    return ink.left >= 0 && ink.top >= 0 && ink.right <= space.button_width &&
           ink.bottom <= space.button_height;
}

}  // namespace

FontCheck check_label_font(int fd, const LabelSpace& space) {
    FontCheck check;
    Face f;
    check.freetype_error = open_face(fd, f);
    if (check.freetype_error != 0) {
        check.fault = FontFault::unreadable;
        return check;
    }
    // Allegro loads no bitmaps, so a font of bitmaps alone would draw nothing.
    if (!FT_IS_SCALABLE(f.face)) {
        check.fault = FontFault::unscalable;
        return check;
    }
    check.freetype_error = set_size(f.face, space.size);
    if (check.freetype_error != 0) {
        check.fault = FontFault::unscalable;
        return check;
    }
    check.line_height = static_cast<int>(floor_px(f.face->size->metrics.height));
    if (check.line_height <= 0) {
        check.fault = FontFault::no_line_height;
        return check;
    }

    Glyph glyphs[256];
    for (int n = space.first_number; n <= space.last_number; ++n) {
        char text[32];
        std::snprintf(text, sizeof text, cbutton_label_format, n);
        for (const char* c = text; *c != '\0'; ++c) {
            Glyph& g = glyphs[static_cast<unsigned char>(*c)];
            if (g.measured) continue;
            check.fault = measure_glyph(f.face, *c, space, g, check);
            if (check.fault != FontFault::none) return check;
        }
    }
    check.character = 0;
    check.glyph_width = 0;
    check.glyph_height = 0;

    for (int n = space.first_number; n <= space.last_number; ++n) {
        char text[32];
        std::snprintf(text, sizeof text, cbutton_label_format, n);
        const InkBox ink = lay_out(f.face, text, glyphs, space, check.line_height);
        if (!inside(ink, space)) {
            check.fault = FontFault::label_too_large;
            check.number = n;
            check.ink = ink;
            return check;
        }
        include(check.ink, ink);
    }
    return check;
}

void describe_font_check(const FontCheck& check, const LabelSpace& space, char* text,
                         std::size_t size) {
    const char c = check.character;
    const int e = check.freetype_error;
    switch (check.fault) {
        case FontFault::none:
            std::snprintf(text, size, "%s", "");
            break;
        case FontFault::unreadable:
            std::snprintf(text, size, "FreeType cannot read it as a font (error %d)", e);
            break;
        case FontFault::unscalable:
            if (e == 0) {
                std::snprintf(text, size, "it has bitmaps only, no outlines");
            } else {
                std::snprintf(text, size, "FreeType cannot set it to size %d (error %d)",
                              space.size, e);
            }
            break;
        case FontFault::no_line_height:
            std::snprintf(text, size, "its line height at size %d is %d px", space.size,
                          check.line_height);
            break;
        case FontFault::missing_glyph:
            std::snprintf(text, size, "it has no glyph for '%c'", c);
            break;
        case FontFault::unloadable_glyph:
            if (e == 0) {
                std::snprintf(text, size, "its glyph for '%c' is no outline", c);
            } else {
                std::snprintf(text, size, "its glyph for '%c' cannot be loaded (error %d)", c, e);
            }
            break;
        case FontFault::no_ink:
            std::snprintf(text, size, "its glyph for '%c' has no ink", c);
            break;
        case FontFault::glyph_too_large:
            std::snprintf(text, size,
                          "its glyph for '%c' is %ld x %ld px; a label glyph must fit %ld x %ld", c,
                          check.glyph_width, check.glyph_height, widest(space), tallest(space));
            break;
        case FontFault::label_too_large: {
            char label[32];
            std::snprintf(label, sizeof label, cbutton_label_format, check.number);
            std::snprintf(text, size,
                          "its \"%s\" would reach from (%.1f, %.1f) to (%.1f, %.1f), "
                          "outside a %d x %d button",
                          label, check.ink.left, check.ink.top, check.ink.right, check.ink.bottom,
                          space.button_width, space.button_height);
            break;
        }
    }
}
