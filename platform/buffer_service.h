// The client side of PILEUP's buffer control service on INT 11h: the status
// and append functions of the resident service call.
#pragma once
#include <stdint.h>
#include "common/key_code.h"

namespace resident_service {

// Function 3: the buffer's switch word (0x90FA while it takes keys). Without
// PILEUP resident the BIOS answers with its equipment word.
inline uint16_t buffer_status(uint16_t signature) {
    uint16_t ax = 0xFFFD, bx = signature, cx = 0, dx = 3;
    asm volatile("int $0x11" : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx) : : "esi", "edi", "cc", "memory");
    return ax;
}

// Function 4: appends the keys up to the zero word that ends `list` (in our
// segment); gives the number of keys taken.
inline uint8_t append_keys(uint16_t signature, const KeyCode* list) {
    uint16_t ax = 0xFFFD, bx = signature, cx = 0, dx = 4;
    uint32_t si = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(list));
    asm volatile("int $0x11" : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx), "+S"(si) : : "edi", "cc", "memory");
    return static_cast<uint8_t>(dx);
}

}  // namespace resident_service
