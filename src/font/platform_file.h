// The calls that open, look at and read a file, which differ between POSIX and Windows:
// platform_file_posix.cpp and platform_file_windows.cpp each make them of their own
// system's calls, and the build takes the one that fits.
#pragma once

#include <string>

// What a file's status says of it.
struct FileStatus {
    bool regular = false;
    const char* kind = nullptr;  // what a file that is not regular is, if known: "a FIFO"
    long long size = 0;
};

// A file opened for reading: opening it never blocks (a FIFO nobody writes, say), and no
// program started later inherits it. Closed at the end of its scope.
class PlatformFile {
   public:
    explicit PlatformFile(const char* path);
    PlatformFile(const PlatformFile&) = delete;
    PlatformFile& operator=(const PlatformFile&) = delete;
    ~PlatformFile();

    // The errno of opening it, or 0: it is open.
    int open_error() const { return open_error_; }
    // False, with errno set, when its status cannot be had.
    bool status(FileStatus& status) const;
    // Reads up to `size` bytes into `buffer`: how many it read, 0 at the end of the file,
    // -1 with errno set on a failure (an interrupted read is tried again).
    long long read(unsigned char* buffer, unsigned size) const;

   private:
    int descriptor_;
    int open_error_;
};

// The working directory's absolute path; empty if it cannot be had.
std::string working_folder();
// The folder of the running program's executable; empty if the system does not say.
std::string program_folder();
