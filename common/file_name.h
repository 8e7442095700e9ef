// File names as every program of the series reads them from its command line.
#pragma once
#include <stdint.h>

// A file name runs up to the first byte 00h-20h (80h-FFh belong to it).
// Stores it with a zero and returns the byte that ended it, or nullptr for a
// name longer than buffer_size - 1 bytes: such a name is refused, not cut,
// since a cut name could name some other file. Nothing is stored beyond the
// buffer either way.
constexpr const uint8_t* copy_file_name(const uint8_t* from, char* buffer, uint16_t buffer_size) {
    uint16_t stored = 0;
    for (; *from > 0x20; ++from) {
        if (stored == buffer_size - 1) {
            buffer[stored] = 0;
            return nullptr;
        }
        buffer[stored++] = static_cast<char>(*from);
    }
    buffer[stored] = 0;
    return from;
}
