// Reading is the same everywhere; only the calls under it differ (platform_file.h). The
// size the file's status gives only says how much room to make first: the file may change
// while it is read.
#include "font/read_file.h"

#include <cerrno>
#include <new>

#include "font/platform_file.h"

namespace {

std::vector<unsigned char> refused(FontCheck& check, FontFault fault, int error = 0) {
    check.fault = fault;
    check.error = error;
    return {};
}

}  // namespace

std::vector<unsigned char> read_font_file(const char* path, FontCheck& check) {
    const PlatformFile file(path);
    if (file.open_error() != 0) return refused(check, FontFault::unopenable, file.open_error());
    FileStatus status;
    if (!file.status(status)) return refused(check, FontFault::unreadable, errno);
    if (!status.regular) {
        check.kind = status.kind;
        return refused(check, FontFault::not_regular);
    }
    if (status.size > static_cast<long long>(font_file_limit)) {
        return refused(check, FontFault::too_large);
    }

    std::vector<unsigned char> bytes;
    try {
        if (status.size > 0) bytes.reserve(static_cast<std::size_t>(status.size));
        unsigned char chunk[1 << 16];
        for (;;) {
            const long long n = file.read(chunk, sizeof chunk);
            if (n < 0) return refused(check, FontFault::unreadable, errno);
            if (n == 0) return bytes;
            const auto count = static_cast<std::size_t>(n);
            if (bytes.size() + count > font_file_limit) {
                return refused(check, FontFault::too_large);
            }
            bytes.insert(bytes.end(), chunk, chunk + count);
        }
    } catch (const std::bad_alloc&) {
        return refused(check, FontFault::unreadable, ENOMEM);
    }
}
