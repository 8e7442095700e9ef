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
// AX, BX and CX in, results ignored.
template <uint8_t interrupt>
inline void through_vector(uint16_t ax, uint16_t bx, uint16_t cx) {
    far_memory::load_fs(vector_table_segment);
    asm volatile("push %%ebp\n\tpushfw\n\tlcallw *%%fs:%c3\n\tpop %%ebp"
                 : "+a"(ax), "+b"(bx), "+c"(cx)
                 : "i"(vector_offset(interrupt))
                 : "edx", "esi", "edi", "cc", "memory");
}

// INT 16h function FDh with AL = FFh, BX = 0 and CX = 2, through the handler
// installed at this moment: made while a beep sounds, so that a handler
// further down the chain can know of it. Nothing comes back that is of use.
inline void announce_beep() { through_vector<0x16>(0xFDFF, 0, 2); }

}  // namespace interrupt_call
