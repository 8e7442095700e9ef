// The BIOS keyboard buffer at its fixed place, 16 slots from 0040:001E
// (the start and end words at 0040:0080 are not consulted), filled by
// resident code in one step.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "platform/bios_data.h"
#include "platform/key_code.h"

namespace keyboard_buffer {

inline constexpr uint16_t first_slot = offsetof(BiosData, buffer_slots);
inline constexpr unsigned slots = sizeof(BiosData::buffer_slots) / sizeof(uint16_t);

// Whether no key waits. Head and tail are read in one instruction: with
// interrupts on, a keyboard interrupt that adds a key and a read from inside
// it that takes it again could otherwise come between them.
[[gnu::always_inline]] inline bool empty() {
    static_assert(offsetof(BiosData, buffer_tail) == offsetof(BiosData, buffer_head) + 2);
    uint32_t head_and_tail;
    asm volatile("pushw %[segment]\n\tpopw %%fs\n\tmovl %%fs:%c[head], %0"
                 : "=r"(head_and_tail)
                 : [segment] "i"(bios_data_segment.value), [head] "i"(offsetof(BiosData, buffer_head))
                 : "memory");
    return static_cast<uint16_t>(head_and_tail) == static_cast<uint16_t>(head_and_tail >> 16);
}

// When the buffer is empty, makes `count` keys (in the data segment, at most
// slots - 1) its whole content, oldest first, and returns true; otherwise
// leaves it as it is. Interrupts go off for the test and stay off: the
// keyboard interrupt must not add a key between the test and the tail word,
// and what the caller does next with the keys may need them off too.
[[gnu::always_inline]] inline bool fill_if_empty(const KeyCode* keys, unsigned count) {
    bool filled;
    asm volatile(
        "pushw %%es\n\t"
        "pushw %[segment]\n\t"
        "popw %%es\n\t"
        "movw %[first], %%di\n\t"
        "cli\n\t"
        "movw %%es:%c[head], %%ax\n\t"
        "cmpw %%es:%c[tail], %%ax\n\t"
        "jne 1f\n\t"
        "movw %%di, %%es:%c[head]\n\t"
        "rep movsw\n\t"
        "movw %%di, %%es:%c[tail]\n"
        "1:\tpopw %%es"
        : "=@ccz"(filled), "+S"(keys), "+c"(count)
        : [segment] "i"(bios_data_segment.value), [first] "i"(first_slot),
          [head] "i"(offsetof(BiosData, buffer_head)), [tail] "i"(offsetof(BiosData, buffer_tail))
        : "eax", "edi", "memory");
    return filled;
}

}  // namespace keyboard_buffer
