// The font file's calls on POSIX systems (Linux, the BSDs, macOS, Emscripten's runtime):
// open, fstat and read on a descriptor.
#include "font/platform_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace {

// Non-blocking, so that opening a FIFO nobody writes returns at once; a regular file's
// reads are not changed by it.
constexpr int open_flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return nullptr;
}

}  // namespace

PlatformFile::PlatformFile(const char* path)
    : descriptor_(open(path, open_flags)), open_error_(descriptor_ < 0 ? errno : 0) {}

PlatformFile::~PlatformFile() {
    if (descriptor_ >= 0) close(descriptor_);
}

bool PlatformFile::status(FileStatus& status) const {
    struct stat s {};
    if (fstat(descriptor_, &s) != 0) return false;
    status.regular = S_ISREG(s.st_mode);
    status.kind = kind_of(s.st_mode);
    status.size = s.st_size;
    return true;
}

long long PlatformFile::read(unsigned char* buffer, unsigned size) const {
    for (;;) {
        const ssize_t n = ::read(descriptor_, buffer, size);
        if (n >= 0 || errno != EINTR) return n;
    }
}

std::string working_folder() {
    char path[4096];
    return getcwd(path, sizeof path) == nullptr ? std::string() : std::string(path);
}

// Linux says through /proc; elsewhere (the page's runtime) nothing is known.
std::string program_folder() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof path) return {};
    const std::string program(path, static_cast<std::size_t>(n));
    return program.substr(0, program.rfind('/'));
}
