// The running program's own segment, its PSP and its command tail.
#pragma once
#include <stdint.h>
#include "platform/far.h"
#include "platform/psp.h"

[[gnu::always_inline]] inline Segment own_segment() {
    uint16_t cs;
    asm("mov %%cs, %0" : "=r"(cs));
    return Segment(cs);
}

// For the start-up part only: it runs where DOS loaded the image. A resident
// copy lies elsewhere (over the PSP's second half, or in upper memory), so
// no resident code may derive anything from its own segment this way.
[[gnu::always_inline]] inline Segment psp_segment() { return Segment(uint16_t(own_segment().value - psp_paragraphs)); }

// The command tail, copied into our own segment so that it can be read
// through near pointers. The carriage return that ends it is always there:
// the last byte of the copy is forced to one.
struct CommandTail {
    uint8_t bytes[128];
};
void read_command_tail(CommandTail& tail);
