// Allegro is handed the very file the check read, through the descriptor that was opened
// without blocking: opened a second time by its name it might be another file by then, or
// a FIFO that blocks.
#include "label_font.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_ttf.h>
#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cstdio>

namespace {

#ifdef _WIN32
constexpr int open_flags = O_RDONLY | O_BINARY;
#else
// Non-blocking, so that opening a FIFO nobody writes returns at once.
constexpr int open_flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
#endif

// The file on a descriptor if it is a regular file, else -1 (and nothing left open).
int open_regular(const char* file) {
    const int fd = open(file, open_flags);
    if (fd < 0) return -1;
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return -1;
    }
#ifndef _WIN32
    // Allegro reads it as any other file, blocking as a regular file's reads do anyway.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
#endif
    return fd;
}

// Standard output carries only click lines, so the warning goes to standard error.
ALLEGRO_FONT* builtin_font(const char* file, const char* why) {
    if (why == nullptr) {
        std::fprintf(stderr, "buttons: could not load \"%s\"; labels use the built-in font\n",
                     file);
    } else {
        std::fprintf(stderr, "buttons: could not use \"%s\": %s; labels use the built-in font\n",
                     file, why);
    }
    return al_create_builtin_font();
}

}  // namespace

ALLEGRO_FONT* load_label_font(const char* file, const LabelSpace& space) {
    const int fd = open_regular(file);
    if (fd < 0) return builtin_font(file, nullptr);

    const FontCheck check = check_label_font(fd, space);
    if (check.fault != FontFault::none) {
        close(fd);
        char why[200];
        describe_font_check(check, space, why, sizeof why);
        return builtin_font(file, why);
    }

    // Allegro takes the file from its start and keeps it, for the glyphs it loads later.
    ALLEGRO_FILE* const stream = lseek(fd, 0, SEEK_SET) == 0 ? al_fopen_fd(fd, "rb") : nullptr;
    if (stream == nullptr) {
        close(fd);
        return builtin_font(file, nullptr);
    }
    ALLEGRO_FONT* const font = al_load_ttf_font_f(stream, file, space.size, 0);
    return font != nullptr ? font : builtin_font(file, nullptr);
}
