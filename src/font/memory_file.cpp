// Allegro's memfile add-on would do the same, but not every build of Allegro the program
// meets has it (the WebAssembly and Windows kits do not), and Allegro's TrueType add-on
// only ever reads, seeks and asks the size.
#include "font/memory_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace {

struct MemoryFile {
    HeapBytes bytes;
    std::size_t position = 0;
    bool at_end = false;  // a read asked for more than was left, as feof reports it
};

MemoryFile& of(ALLEGRO_FILE* f) {
    return *static_cast<MemoryFile*>(al_get_file_userdata(f));
}

bool close_memory(ALLEGRO_FILE* f) {
    delete &of(f);
    return true;
}

std::size_t read_memory(ALLEGRO_FILE* f, void* buffer, std::size_t size) {
    MemoryFile& m = of(f);
    const std::size_t count = std::min(size, m.bytes.size - m.position);
    if (count < size) m.at_end = true;
    if (count > 0) std::memcpy(buffer, m.bytes.data + m.position, count);
    m.position += count;
    return count;
}

std::size_t write_memory(ALLEGRO_FILE*, const void*, std::size_t) {
    return 0;
}

bool flush_memory(ALLEGRO_FILE*) {
    return true;
}

std::int64_t tell_memory(ALLEGRO_FILE* f) {
    return static_cast<std::int64_t>(of(f).position);
}

// Within the bytes only, their end included.
bool seek_memory(ALLEGRO_FILE* f, std::int64_t offset, int whence) {
    MemoryFile& m = of(f);
    std::int64_t base = 0;
    if (whence == ALLEGRO_SEEK_CUR) base = static_cast<std::int64_t>(m.position);
    if (whence == ALLEGRO_SEEK_END) base = static_cast<std::int64_t>(m.bytes.size);
    const std::int64_t target = base + offset;
    if (target < 0 || target > static_cast<std::int64_t>(m.bytes.size)) return false;
    m.position = static_cast<std::size_t>(target);
    m.at_end = false;
    return true;
}

bool eof_memory(ALLEGRO_FILE* f) {
    return of(f).at_end;
}

int error_memory(ALLEGRO_FILE*) {
    return 0;
}

const char* error_message_memory(ALLEGRO_FILE*) {
    return "";
}

void clear_error_memory(ALLEGRO_FILE* f) {
    of(f).at_end = false;
}

off_t size_memory(ALLEGRO_FILE* f) {
    return static_cast<off_t>(of(f).bytes.size);
}

// Opened only through al_create_file_handle, so with no fi_fopen; ungetc is left to
// Allegro's own buffer.
ALLEGRO_FILE_INTERFACE memory_calls() {
    ALLEGRO_FILE_INTERFACE calls{};
    calls.fi_fclose = close_memory;
    calls.fi_fread = read_memory;
    calls.fi_fwrite = write_memory;
    calls.fi_fflush = flush_memory;
    calls.fi_ftell = tell_memory;
    calls.fi_fseek = seek_memory;
    calls.fi_feof = eof_memory;
    calls.fi_ferror = error_memory;
    calls.fi_ferrmsg = error_message_memory;
    calls.fi_fclearerr = clear_error_memory;
    calls.fi_fsize = size_memory;
    return calls;
}

const ALLEGRO_FILE_INTERFACE memory_interface = memory_calls();

}  // namespace

ALLEGRO_FILE* open_memory_file(HeapBytes bytes) {
    auto* const m = new (std::nothrow) MemoryFile{std::move(bytes)};
    if (m == nullptr) return nullptr;
    ALLEGRO_FILE* const f = al_create_file_handle(&memory_interface, m);
    if (f == nullptr) delete m;
    return f;
}
