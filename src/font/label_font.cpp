// The file is read once, and Allegro is handed the very bytes that were checked: read
// again, by its name or through the same descriptor, it might be another file by then, or
// the same one rewritten in place.
#include "font/label_font.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_memfile.h>
#include <allegro5/allegro_ttf.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <forward_list>
#include <string>
#include <utility>
#include <vector>

#include "font/font_places.h"
#include "font/label_fit.h"
#include "font/read_file.h"
#include "font/unhinted.h"

namespace {

// The bytes of the fonts load_label_font hands out, for as long as Allegro may read them.
// The program never destroys such a font: Allegro's exit handler does, which
// al_install_system registers with atexit once main has begun. This list is made before
// main, so its destructor, registered then, runs after that handler.
std::forward_list<std::vector<unsigned char>> kept_bytes;

// Standard output carries only click lines, so the warning goes to standard error. It names
// every folder looked in, so that a user can tell where the file was missed.
ALLEGRO_FONT* builtin_font(const char* file, const FontCheck& check, const LabelSpace& space,
                           const std::string& looked_in) {
    char why[240];
    describe_font_check(check, space, why, sizeof why);
    std::fprintf(stderr,
                 "buttons: could not use \"%s\": %s, looked for in %s; labels use the built-in "
                 "font\n",
                 file, why, looked_in.c_str());
    return al_create_builtin_font();
}

// The working directory's file by its own name, as it always was; another place's by its
// full path.
std::string path_in(const std::vector<std::string>& places, std::size_t place, const char* file) {
    return place == 0 ? std::string(file) : places[place] + "/" + file;
}

std::string listed(const std::vector<std::string>& places, std::size_t count) {
    std::string list;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string place = places[i].empty() ? "the working directory" : places[i];
        list += i == 0 ? place : (i + 1 == count ? " and " : ", ") + place;
    }
    return list;
}

}  // namespace

MemoryFont::MemoryFont(std::vector<unsigned char> bytes, const char* name, int size)
    : bytes_(std::move(bytes)) {
    // The TrueType add-on closes the file when the font is destroyed, or when it cannot
    // load it.
    ALLEGRO_FILE* const file =
        al_open_memfile(bytes_.data(), static_cast<std::int64_t>(bytes_.size()), "r");
    if (file != nullptr) font_ = al_load_ttf_font_f(file, name, size, 0);
}

MemoryFont::MemoryFont(MemoryFont&& other) noexcept
    : bytes_(std::move(other.bytes_)), font_(std::exchange(other.font_, nullptr)) {}

MemoryFont& MemoryFont::operator=(MemoryFont&& other) noexcept {
    if (this != &other) {
        if (font_ != nullptr) al_destroy_font(font_);
        font_ = std::exchange(other.font_, nullptr);
        bytes_ = std::move(other.bytes_);
    }
    return *this;
}

// The bytes are freed after this, as members are destroyed after the destructor's body.
MemoryFont::~MemoryFont() {
    if (font_ != nullptr) al_destroy_font(font_);
}

ALLEGRO_FONT* MemoryFont::release(std::vector<unsigned char>& bytes) {
    bytes = std::move(bytes_);
    return std::exchange(font_, nullptr);
}

MemoryFont load_checked_font(std::vector<unsigned char> bytes, const char* name,
                             const LabelSpace& space, FontCheck& check) {
    // Checked and loaded alike without the font's hinting programs, so that neither may
    // run for longer than the window may wait to be painted.
    drop_hinting(bytes.data(), bytes.size());
    check = check_font_data(bytes.data(), bytes.size(), space);
    if (check.fault != FontFault::none) return {};

    MemoryFont font(std::move(bytes), name, space.size);
    if (font.get() == nullptr) {
        check = FontCheck{};
        check.fault = FontFault::not_loaded;
        return {};
    }
    const FontCheck glyphs = check;
    check = check_label_fit(font.get(), space);
    check.glyph_width = glyphs.glyph_width;
    check.glyph_height = glyphs.glyph_height;
    if (check.fault != FontFault::none) return {};
    return font;
}

ALLEGRO_FONT* load_label_font(const char* file, int size, float scale, const CBUTTON* buttons,
                              int count) {
    const int scaled_size = static_cast<int>(std::lround(static_cast<float>(size) * scale));
    const LabelSpace space{scaled_size, buttons, count, scale};
    // A place without the file passes the look to the next; any other fault there is the
    // font's, and said.
    const std::vector<std::string> places = font_places();
    FontCheck check;
    std::vector<unsigned char> bytes;
    std::string path;
    std::size_t looked = 0;
    while (looked < places.size()) {
        path = path_in(places, looked++, file);
        check = FontCheck{};
        bytes = read_font_file(path.c_str(), check);
        if (check.fault != FontFault::unopenable || check.error != ENOENT) break;
    }
    if (check.fault != FontFault::none) {
        return builtin_font(file, check, space, listed(places, looked));
    }
    MemoryFont font = load_checked_font(std::move(bytes), path.c_str(), space, check);
    if (font.get() == nullptr) return builtin_font(file, check, space, listed(places, looked));
    kept_bytes.emplace_front();
    return font.release(kept_bytes.front());
}
