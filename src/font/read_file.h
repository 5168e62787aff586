// The label font's file read whole into memory, once, without ever blocking: what is
// checked and what Allegro reads are those bytes, whatever becomes of the file.
#pragma once

#include <vector>

#include "font/font_check.h"

// The bytes of `path`. On a failure none, and `check` says why: the file cannot be opened,
// its status or its bytes cannot be read (or held), it is no regular file (a FIFO, a
// directory, a device), or it is larger than font_file_limit.
std::vector<unsigned char> read_font_file(const char* path, FontCheck& check);
