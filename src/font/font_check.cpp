// FreeType decides only what would crash, stall or blank Allegro 5.2's TrueType add-on: it
// loads each label glyph with the add-on's own flags, takes the bitmap's size FreeType's
// renderer will give it, and renders it as the add-on will.
#include "font/font_check.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Allegro loads every glyph with these flags and FT_LOAD_RENDER, in FreeType's normal
// render mode; with flags 0 at al_load_ttf_font it adds nothing else. The size is looked
// at before rendering, so that no glyph too large for a page is ever rendered.
constexpr FT_Int32 load_flags = FT_LOAD_NO_BITMAP;

// A pixel at least half covered is ink: what covers less than that everywhere is no label.
constexpr unsigned char ink_level = 128;

// FreeType's own library and a face over the caller's bytes, which stay the caller's.
struct Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    ~Face() {
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
    }
};

// What a TrueType or OpenType file, or a collection of them, begins with. FreeType would
// open more: a WOFF, for one, whose tables it inflates in full when it opens the face.
bool is_sfnt(const unsigned char* data, std::size_t size) {
    constexpr char tags[][5] = {{0, 1, 0, 0, 0}, "true", "OTTO", "ttcf"};
    if (size < 4) return false;
    for (const char* tag : tags) {
        if (std::memcmp(data, tag, 4) == 0) return true;
    }
    return false;
}

const char* other_kind(const unsigned char* data, std::size_t size) {
    if (size >= 4 && std::memcmp(data, "wOFF", 4) == 0) return "a WOFF file";
    if (size >= 4 && std::memcmp(data, "wOF2", 4) == 0) return "a WOFF2 file";
    return nullptr;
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

// Counts the glyph references in the composite tree under path[depth] against
// composite_limit, loading each glyph with FT_LOAD_NO_RECURSE (its references only, nothing
// scaled or hinted), so that a tree of millions is refused after a few dozen loads.
// `path` holds the glyphs from the root down to path[depth].
FontFault walk_composite(FT_Face face, FT_UInt* path, int depth, int& references, int& error) {
    error = FT_Load_Glyph(face, path[depth], load_flags | FT_LOAD_NO_RECURSE);
    if (error != 0) return FontFault::unloadable_glyph;
    const FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_COMPOSITE) return FontFault::none;
    if (slot->num_subglyphs > static_cast<FT_UInt>(composite_limit - references)) {
        return FontFault::composite_too_large;
    }
    const int count = static_cast<int>(slot->num_subglyphs);
    references += count;
    FT_UInt parts[composite_limit];
    for (int i = 0; i < count; ++i) {
        FT_Int index = 0;
        FT_UInt flags = 0;
        FT_Int x = 0, y = 0;
        FT_Matrix transform{};
        error =
            FT_Get_SubGlyph_Info(slot, static_cast<FT_UInt>(i), &index, &flags, &x, &y, &transform);
        if (error != 0) return FontFault::unloadable_glyph;
        parts[i] = static_cast<FT_UInt>(index);
    }
    for (int i = 0; i < count; ++i) {
        for (int d = 0; d <= depth; ++d) {
            if (path[d] == parts[i]) return FontFault::composite_loop;
        }
        path[depth + 1] = parts[i];
        const FontFault fault = walk_composite(face, path, depth + 1, references, error);
        if (fault != FontFault::none) return fault;
    }
    return FontFault::none;
}

bool inked(const FT_Bitmap& bitmap) {
    for (unsigned int row = 0; row < bitmap.rows; ++row) {
        const unsigned char* const line = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
        for (unsigned int x = 0; x < bitmap.width; ++x) {
            if (line[x] >= ink_level) return true;
        }
    }
    return false;
}

// Loads the glyph of `c` as Allegro will, or says what is wrong with it.
FontFault check_glyph(FT_Face face, char c, FontCheck& check) {
    check.character = c;
    // Each reference adds one level at most, so the path is never longer than this.
    FT_UInt path[composite_limit + 1];
    path[0] = FT_Get_Char_Index(face, static_cast<unsigned char>(c));
    if (path[0] == 0) return FontFault::missing_glyph;
    int references = 0;
    const FontFault fault = walk_composite(face, path, 0, references, check.error);
    if (fault != FontFault::none) return fault;

    check.error = FT_Load_Glyph(face, path[0], load_flags);
    const FT_GlyphSlot slot = face->glyph;
    if (check.error != 0 || slot->format != FT_GLYPH_FORMAT_OUTLINE) {
        return FontFault::unloadable_glyph;
    }
    // Set by FreeType at loading: the size its renderer will give the bitmap.
    const long width = slot->bitmap.width;
    const long height = slot->bitmap.rows;
    if (width > glyph_page_limit || height > glyph_page_limit) {
        check.glyph_width = width;
        check.glyph_height = height;
        return FontFault::glyph_too_large;
    }
    check.glyph_width = std::max(check.glyph_width, width);
    check.glyph_height = std::max(check.glyph_height, height);
    if (c == ' ') return FontFault::none;
    // Loaded again as Allegro loads it, rendering and all: a driver may load a glyph it
    // cannot scale as it is, and then render nothing.
    check.error = FT_Load_Glyph(face, path[0], load_flags | FT_LOAD_RENDER);
    if (check.error != 0) return FontFault::unloadable_glyph;
    return inked(slot->bitmap) ? FontFault::none : FontFault::no_ink;
}

// FreeType's own message for its error, made from its table of them as its documentation
// shows.
const char* freetype_message(int error) {
#undef FTERRORS_H_
#define FT_ERROR_START_LIST switch (error) {
#define FT_ERRORDEF(e, v, s) \
    case v:                  \
        return s;
#define FT_ERROR_END_LIST }
#include FT_ERRORS_H
    return "an error it does not name";
}

// What FreeType's error means for the font, in words a user can act on, with its number.
void describe_freetype_error(int error, char* text, std::size_t size) {
    const char* const message = freetype_message(error);
    const bool hinting =
        (error >= FT_Err_Invalid_Opcode && error <= FT_Err_Too_Many_Instruction_Defs) ||
        error == FT_Err_DEF_In_Glyf_Bytecode;
    const bool damaged = error == FT_Err_Invalid_File_Format || error == FT_Err_Invalid_Table ||
                         error == FT_Err_Invalid_Offset ||
                         (error >= FT_Err_Table_Missing && error <= FT_Err_Invalid_Post_Table);
    if (error == FT_Err_Invalid_Composite) {
        std::snprintf(text, size, "a composite glyph that is malformed or refers to itself");
    } else if (error == FT_Err_Execution_Too_Long) {
        std::snprintf(text, size, "its hinting instructions ran too long");
    } else if (error == FT_Err_Invalid_PPem) {
        std::snprintf(text, size, "at that size it would have less than a pixel to the em");
    } else if (hinting) {
        std::snprintf(text, size, "its hinting instructions fail: %s", message);
    } else if (damaged) {
        std::snprintf(text, size, "the file is damaged: %s", message);
    } else {
        std::snprintf(text, size, "%s", message);
    }
    const std::size_t length = std::strlen(text);
    std::snprintf(text + length, size - length, " (FreeType error %d)", error);
}

}  // namespace

FontCheck check_font_data(const unsigned char* data, std::size_t size, const LabelSpace& space) {
    FontCheck check;
    if (size > font_file_limit) {
        check.fault = FontFault::too_large;
        return check;
    }
    if (!is_sfnt(data, size)) {
        check.fault = FontFault::not_sfnt;
        check.kind = other_kind(data, size);
        return check;
    }
    Face f;
    check.error = FT_Init_FreeType(&f.library);
    if (check.error == 0) {
        check.error = FT_New_Memory_Face(f.library, data, static_cast<FT_Long>(size), 0, &f.face);
    }
    if (check.error != 0) {
        check.fault = FontFault::not_a_font;
        return check;
    }
    // Allegro loads no bitmaps, so a font of bitmaps alone would draw nothing.
    if (!FT_IS_SCALABLE(f.face)) {
        check.fault = FontFault::unscalable;
        return check;
    }
    check.error = set_size(f.face, space.size);
    if (check.error != 0) {
        check.fault = FontFault::unscalable;
        return check;
    }
    // FreeType's TrueType driver refuses such a size; its CFF driver takes it, and then
    // loads every glyph unscaled and renders none.
    if (f.face->size->metrics.x_ppem == 0 || f.face->size->metrics.y_ppem == 0) {
        check.fault = FontFault::no_em_pixels;
        return check;
    }

    // Each character once, whichever labels it is in.
    bool checked[256] = {};
    for (int n = 0; n < space.count; ++n) {
        char text[32];
        std::snprintf(text, sizeof text, cbutton_label_format, n);
        for (const char* c = text; *c != '\0'; ++c) {
            bool& done = checked[static_cast<unsigned char>(*c)];
            if (done) continue;
            done = true;
            check.fault = check_glyph(f.face, *c, check);
            if (check.fault != FontFault::none) return check;
        }
    }
    check.error = 0;
    check.character = 0;
    return check;
}

void describe_font_check(const FontCheck& check, const LabelSpace& space, char* text,
                         std::size_t size) {
    const char c = check.character;
    char freetype[160];
    describe_freetype_error(check.error, freetype, sizeof freetype);
    char label[32];
    std::snprintf(label, sizeof label, cbutton_label_format, check.number);
    const int px = std::abs(space.size);
    const CBUTTON* const button =
        check.number >= 0 && check.number < space.count ? &space.buttons[check.number] : nullptr;
    switch (check.fault) {
        case FontFault::none:
            std::snprintf(text, size, "%s", "");
            break;
        case FontFault::unopenable:
            std::snprintf(text, size, "it cannot be opened (%s)", std::strerror(check.error));
            break;
        case FontFault::not_regular:
            std::snprintf(text, size, "it is %s, not a font file",
                          check.kind != nullptr ? check.kind : "no regular file");
            break;
        case FontFault::unreadable:
            std::snprintf(text, size, "it cannot be read (%s)", std::strerror(check.error));
            break;
        case FontFault::too_large:
            std::snprintf(text, size, "it is larger than %zu MiB, more than a label font needs",
                          font_file_limit >> 20);
            break;
        case FontFault::not_sfnt:
            if (check.kind != nullptr) {
                std::snprintf(text, size, "it is %s; only TrueType and OpenType files are taken",
                              check.kind);
            } else {
                std::snprintf(text, size, "it is no TrueType or OpenType file");
            }
            break;
        case FontFault::not_a_font:
            std::snprintf(text, size, "FreeType cannot read it as a font: %s", freetype);
            break;
        case FontFault::unscalable:
            if (check.error == 0) {
                std::snprintf(text, size, "it has bitmaps only, no outlines");
            } else {
                std::snprintf(text, size, "FreeType cannot set it to %d px: %s", px, freetype);
            }
            break;
        case FontFault::no_em_pixels:
            std::snprintf(text, size, "at %d px it would have no pixel to the em", px);
            break;
        case FontFault::missing_glyph:
            std::snprintf(text, size, "it has no glyph for '%c'", c);
            break;
        case FontFault::composite_loop:
            std::snprintf(text, size, "its glyph for '%c' is a composite that refers to itself", c);
            break;
        case FontFault::composite_too_large:
            std::snprintf(text, size,
                          "its glyph for '%c' is a composite of more than %d glyph references", c,
                          composite_limit);
            break;
        case FontFault::unloadable_glyph:
            if (check.error == 0) {
                std::snprintf(text, size, "its glyph for '%c' is no outline", c);
            } else {
                std::snprintf(text, size, "its glyph for '%c' cannot be loaded: %s", c, freetype);
            }
            break;
        case FontFault::glyph_too_large:
            std::snprintf(text, size,
                          "its glyph for '%c' is %ld x %ld px, larger than a glyph page allows "
                          "(%ld x %ld)",
                          c, check.glyph_width, check.glyph_height, glyph_page_limit,
                          glyph_page_limit);
            break;
        case FontFault::no_ink:
            std::snprintf(text, size, "its glyph for '%c' has no ink: it covers no pixel at %d px",
                          c, px);
            break;
        case FontFault::not_loaded:
            std::snprintf(text, size, "Allegro's TrueType add-on cannot load it");
            break;
        case FontFault::no_line_height:
            std::snprintf(text, size, "its line height at %d px is %d px", px, check.line_height);
            break;
        case FontFault::label_disordered:
            std::snprintf(text, size,
                          "its \"%s\" would be garbled: its '%c' would be drawn over or left of "
                          "its '%c' (kerning or advances that run backwards)",
                          label, c, check.before);
            break;
        case FontFault::label_too_large:
            std::snprintf(text, size,
                          "its \"%s\" would reach from (%.1f, %.1f) to (%.1f, %.1f), "
                          "outside a %d x %d button",
                          label, check.ink.left, check.ink.top, check.ink.right, check.ink.bottom,
                          button != nullptr ? button->w : 0, button != nullptr ? button->h : 0);
            break;
    }
}
