// An ALLEGRO_FILE that reads bytes held in memory and frees them when Allegro closes it, so
// that Allegro reads exactly the bytes that were checked, whatever becomes of the file.
#pragma once

#include <allegro5/allegro.h>

#include <cstddef>
#include <cstdlib>

// One block from std::malloc and the count of bytes in it; the record owns the block.
struct HeapBytes {
    unsigned char* data = nullptr;
    std::size_t size = 0;

    HeapBytes() = default;
    HeapBytes(const HeapBytes&) = delete;
    HeapBytes& operator=(const HeapBytes&) = delete;
    HeapBytes(HeapBytes&& other) noexcept : data(other.data), size(other.size) {
        other.data = nullptr;
        other.size = 0;
    }
    HeapBytes& operator=(HeapBytes&& other) noexcept {
        if (this != &other) {
            std::free(data);
            data = other.data;
            size = other.size;
            other.data = nullptr;
            other.size = 0;
        }
        return *this;
    }
    ~HeapBytes() { std::free(data); }
};

// A file open for reading over `bytes`, which it takes over and frees at al_fclose; null
// (the bytes freed) when the heap cannot supply the handle.
ALLEGRO_FILE* open_memory_file(HeapBytes bytes);
