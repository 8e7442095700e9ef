/*
 * Brings another segment's bytes into our own with one string move.
 */
#include "platform/far.h"

namespace far_memory {

void copy_from(void* to, Segment s, uint16_t from, uint16_t bytes) {
    uint32_t src = from, n = bytes;
    void* d = to;
    // The move writes through ES, which must already hold our segment; a count of 0 copies
    // nothing.
    asm volatile("pushl %%ds\n\tmov %3, %%ds\n\trep movsb\n\tpopl %%ds"
                 : "+D"(d), "+S"(src), "+c"(n)
                 : "r"(s.value)
                 : "memory");
}

}  // namespace far_memory
