// Calling an interrupt handler as an interrupt (flags pushed, far call), the
// way a hook reaches the handler it was installed in front of.
#pragma once
#include <stdint.h>
#include "platform/bios_data.h"
#include "platform/far.h"

namespace interrupt_call {

// A handler that returns AX and keeps every other register, like the BIOS
// key-read functions. `handler` must be static data, never a local: the code
// is built without a frame pointer, so a local would be addressed from ESP,
// which the PUSHF has already moved when the call reads it.
inline uint16_t with_ax(const FarPtr& handler, uint16_t ax) {
    asm volatile("pushfw\n\tlcallw *%1" : "+a"(ax) : "m"(handler) : "cc", "memory");
    return ax;
}

// The handler the vector of `interrupt` holds at this moment, read afresh;
// AX, BX and CX in, results ignored. The values are immediates of the
// instructions that load them: in 16-bit code that takes half the bytes of
// loading a full register.
template <uint8_t interrupt, uint16_t ax, uint16_t bx, uint16_t cx>
inline void through_vector() {
    asm volatile("pushw %[table]\n\tpopw %%fs\n\t"
                 "movw %[ax], %%ax\n\tmovw %[bx], %%bx\n\tmovw %[cx], %%cx\n\t"
                 "push %%ebp\n\tpushfw\n\tlcallw *%%fs:%c[vector]\n\tpop %%ebp"
                 :
                 : [table] "i"(vector_table_segment.value), [ax] "i"(ax), [bx] "i"(bx), [cx] "i"(cx),
                   [vector] "i"(vector_offset(interrupt))
                 : "eax", "ebx", "ecx", "edx", "esi", "edi", "cc", "memory");
}

// INT 16h function FDh with AL = FFh, BX = 0 and CX = 2, through the handler
// installed at this moment: made while a beep sounds, so that a handler
// further down the chain can know of it. Nothing comes back that is of use.
inline void announce_beep() { through_vector<0x16, 0xFDFF, 0, 2>(); }

}  // namespace interrupt_call
