// The label font: the TrueType file read once into memory without ever blocking, checked
// with FreeType, then given to Allegro's TrueType add-on from that memory and its labels
// measured there; or else Allegro's built-in font.
#pragma once

#include <allegro5/allegro_font.h>

#include <vector>

#include "cbutton.h"
#include "font/font_check.h"

// Loads `file` at `size` times `scale` (as al_load_ttf_font takes a size), for the labels of
// `count` buttons: label i, "Button #<i>", drawn centred on buttons[i] by draw_cbutton with
// that scale, onto a target of `scale` pixels to the button's pixel. A file that cannot be opened
// or read, is no regular file (a FIFO, a directory, a device) or is larger than font_file_limit, or
// that the check refuses, gives Allegro's built-in font instead and one line on standard
// error that says why. Needs Allegro's font and TrueType add-ons and, as the labels are
// measured on it, a display or memory bitmaps; null only if even the built-in font cannot
// be made. The font is the caller's to destroy, else Allegro's exit handler destroys it;
// the bytes it is read from are kept until after that handler has run.
ALLEGRO_FONT* load_label_font(const char* file, int size, float scale, const CBUTTON* buttons,
                              int count);

// A TrueType font that Allegro reads from bytes in memory, through its memfile add-on, and
// those bytes: the font reads them again for each glyph it loads, but does not own them,
// so the font is destroyed before they are freed. Moving it leaves the bytes where they
// are.
class MemoryFont {
   public:
    MemoryFont() = default;
    // Allegro's font over `bytes` at `size`, as al_load_ttf_font takes it; `name` is the
    // file's, for Allegro. get() is null if Allegro will not load it.
    MemoryFont(std::vector<unsigned char> bytes, const char* name, int size);
    MemoryFont(MemoryFont&& other) noexcept;
    MemoryFont& operator=(MemoryFont&& other) noexcept;
    MemoryFont(const MemoryFont&) = delete;
    MemoryFont& operator=(const MemoryFont&) = delete;
    ~MemoryFont();

    ALLEGRO_FONT* get() const { return font_; }

    // Hands the font to the caller and its bytes into `bytes`, which must outlive the font.
    ALLEGRO_FONT* release(std::vector<unsigned char>& bytes);

   private:
    std::vector<unsigned char> bytes_;
    ALLEGRO_FONT* font_ = nullptr;
};

// Checks the font in `bytes` for the labels `space` describes, first with FreeType, then
// loaded by Allegro from those same bytes, both without the font's hinting (drop_hinting). The font
// if it passes, else none; `check` says what was found either way. `name` is the file's, for
// Allegro.
MemoryFont load_checked_font(std::vector<unsigned char> bytes, const char* name,
                             const LabelSpace& space, FontCheck& check);
