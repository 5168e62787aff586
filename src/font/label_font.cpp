// The file is read once, and Allegro is handed the very bytes that were checked: read
// again, by its name or through the same descriptor, it might be another file by then, or
// the same one rewritten in place.
#include "font/label_font.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_ttf.h>
#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "font/label_fit.h"

namespace {

#ifdef _WIN32
constexpr int open_flags = O_RDONLY | O_BINARY;
#else
// Non-blocking, so that opening a FIFO nobody writes returns at once; a regular file's
// reads are not changed by it.
constexpr int open_flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
#endif

// A descriptor, closed at the end of its scope.
struct Descriptor {
    explicit Descriptor(int opened) : fd(opened) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
    const int fd;
};

const char* kind_of(unsigned mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISCHR(mode)) return "a character device";
#ifdef S_ISFIFO
    if (S_ISFIFO(mode)) return "a FIFO";
#endif
#ifdef S_ISBLK
    if (S_ISBLK(mode)) return "a block device";
#endif
#ifdef S_ISSOCK
    if (S_ISSOCK(mode)) return "a socket";
#endif
    return nullptr;
}

// The whole file, read once; on a failure nothing, and `check` says what failed.
HeapBytes read_font_file(const char* file, FontCheck& check) {
    const Descriptor d(open(file, open_flags));
    if (d.fd < 0) {
        check.fault = FontFault::unopenable;
        check.error = errno;
        return {};
    }
    struct stat status {};
    if (fstat(d.fd, &status) != 0) {
        check.fault = FontFault::unreadable;
        check.error = errno;
        return {};
    }
    if (!S_ISREG(status.st_mode)) {
        check.fault = FontFault::not_regular;
        check.kind = kind_of(static_cast<unsigned>(status.st_mode));
        return {};
    }
    if (status.st_size > static_cast<long long>(font_file_limit)) {
        check.fault = FontFault::too_large;
        return {};
    }

    // The size may change while the file is read: it only says how much room to make first,
    // and one byte more shows whether the file has grown.
    HeapBytes bytes;
    std::size_t room = static_cast<std::size_t>(std::max<long long>(status.st_size, 0)) + 1;
    for (;;) {
        if (bytes.data == nullptr || bytes.size == room) {
            if (bytes.size > font_file_limit) {
                check.fault = FontFault::too_large;
                return {};
            }
            if (bytes.data != nullptr) room = std::min(room * 2, font_file_limit + 1);
            auto* const grown = static_cast<unsigned char*>(std::realloc(bytes.data, room));
            if (grown == nullptr) {
                check.fault = FontFault::unreadable;
                check.error = ENOMEM;
                return {};
            }
            bytes.data = grown;
        }
        const auto n =
            read(d.fd, bytes.data + bytes.size, static_cast<unsigned>(room - bytes.size));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            check.fault = FontFault::unreadable;
            check.error = errno;
            return {};
        }
        if (n == 0) return bytes;
        bytes.size += static_cast<std::size_t>(n);
    }
}

// Standard output carries only click lines, so the warning goes to standard error.
ALLEGRO_FONT* builtin_font(const char* file, const FontCheck& check, const LabelSpace& space) {
    char why[240];
    describe_font_check(check, space, why, sizeof why);
    std::fprintf(stderr, "buttons: could not use \"%s\": %s; labels use the built-in font\n", file,
                 why);
    return al_create_builtin_font();
}

}  // namespace

ALLEGRO_FONT* load_checked_font(HeapBytes bytes, const char* name, const LabelSpace& space,
                                FontCheck& check) {
    check = check_font_data(bytes.data, bytes.size, space);
    if (check.fault != FontFault::none) return nullptr;

    // Allegro takes the bytes over and reads them again for each glyph it loads later.
    ALLEGRO_FILE* const stream = open_memory_file(std::move(bytes));
    ALLEGRO_FONT* const font =
        stream != nullptr ? al_load_ttf_font_f(stream, name, space.size, 0) : nullptr;
    if (font == nullptr) {
        check = FontCheck{};
        check.fault = FontFault::not_loaded;
        return nullptr;
    }
    const FontCheck glyphs = check;
    check = check_label_fit(font, space);
    check.glyph_width = glyphs.glyph_width;
    check.glyph_height = glyphs.glyph_height;
    if (check.fault != FontFault::none) {
        al_destroy_font(font);
        return nullptr;
    }
    return font;
}

ALLEGRO_FONT* load_label_font(const char* file, const LabelSpace& space) {
    FontCheck check;
    HeapBytes bytes = read_font_file(file, check);
    if (check.fault != FontFault::none) return builtin_font(file, check, space);
    ALLEGRO_FONT* const font = load_checked_font(std::move(bytes), file, space, check);
    return font != nullptr ? font : builtin_font(file, check, space);
}
