// The font file's calls on Windows, its C runtime's (MSVC's and MinGW-w64's alike): _open,
// _fstat64 and _read on a descriptor.
#include "font/platform_file.h"

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>

#include <cerrno>

namespace {

// Binary, so that no byte is translated. Opening never blocks here: a pipe with no server
// fails at once.
constexpr int open_flags = _O_RDONLY | _O_BINARY | _O_NOINHERIT;

// A directory is never opened, so it never comes here.
const char* kind_of(unsigned mode) {
    if ((mode & _S_IFMT) == _S_IFCHR) return "a character device";
    if ((mode & _S_IFMT) == _S_IFIFO) return "a pipe";
    return nullptr;
}

}  // namespace

PlatformFile::PlatformFile(const char* path)
    : descriptor_(_open(path, open_flags)), open_error_(descriptor_ < 0 ? errno : 0) {}

PlatformFile::~PlatformFile() {
    if (descriptor_ >= 0) _close(descriptor_);
}

bool PlatformFile::status(FileStatus& status) const {
    struct _stat64 s {};
    if (_fstat64(descriptor_, &s) != 0) return false;
    status.regular = (s.st_mode & _S_IFMT) == _S_IFREG;
    status.kind = kind_of(s.st_mode);
    status.size = s.st_size;
    return true;
}

long long PlatformFile::read(unsigned char* buffer, unsigned size) const {
    return _read(descriptor_, buffer, size);
}

std::string working_folder() {
    char path[MAX_PATH];
    return _getcwd(path, sizeof path) == nullptr ? std::string() : std::string(path);
}

std::string program_folder() {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n >= sizeof path) return {};
    const std::string program(path, n);
    return program.substr(0, program.find_last_of("\\/"));
}
