// The client side of PILEUP's buffer control service on INT 11h: the status
// and append functions of the resident service call (AX = call_word, CX = 0,
// BX = the signature, DL = the function).
#pragma once
#include <stdint.h>
#include "common/key_code.h"
#include "platform/bios.h"

namespace resident_service {

// Function 3: the buffer's switch word, buffer_taking_keys while it takes
// keys. Without PILEUP resident the BIOS answers with its equipment word.
inline constexpr uint16_t buffer_taking_keys = 0x90FA;
template <uint16_t Signature>
inline uint16_t buffer_status() {
    uint16_t ax;
    asm volatile("movw %[call], %%ax\n\tmovw %[signature], %%bx\n\txorw %%cx, %%cx\n\tmovb $3, %%dl\n\tint $0x11"
                 : "=a"(ax)
                 : [call] "i"(call_word), [signature] "i"(Signature)
                 : "ebx", "ecx", "edx", "esi", "edi", "cc", "memory");
    return ax;
}

// Function 4: appends the keys up to the zero word that ends `list` (in our
// segment); gives the number of keys taken.
template <uint16_t Signature>
inline uint8_t append_keys(const uint16_t* list) {
    uint16_t dx;
    uint32_t si = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(list));
    asm volatile("movw %[call], %%ax\n\tmovw %[signature], %%bx\n\txorw %%cx, %%cx\n\tmovb $4, %%dl\n\tint $0x11"
                 : "=d"(dx), "+S"(si)
                 : [call] "i"(call_word), [signature] "i"(Signature)
                 : "eax", "ebx", "ecx", "edi", "cc", "memory");
    return static_cast<uint8_t>(dx);
}

}  // namespace resident_service
