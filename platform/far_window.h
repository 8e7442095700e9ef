// Far memory for resident code, where every byte stays in memory: FS is
// loaded once for a run of accesses, and fixed offsets are encoded in the
// instruction instead of a register. Only valid until the next FS load (any
// other far_memory call).
#pragma once
#include <stdint.h>
#include "platform/far.h"

class FarWindow {
public:
    explicit FarWindow(Segment s) { far_memory::load_fs(s); }
    // A segment known at compile time: loaded without a register.
    template <uint16_t S>
    static FarWindow fixed() {
        asm volatile("pushw %0\n\tpopw %%fs" : : "i"(S) : "memory");
        return FarWindow();
    }

    template <uint16_t Offset>
    uint16_t word() const {
        uint16_t v;
        asm volatile("movw %%fs:%c1, %0" : "=r"(v) : "i"(Offset) : "memory");
        return v;
    }
    template <uint16_t Offset>
    uint8_t byte() const {
        uint8_t v;
        asm volatile("movb %%fs:%c1, %0" : "=q"(v) : "i"(Offset) : "memory");
        return v;
    }
    template <uint16_t Offset>
    void set_word(uint16_t v) const {
        asm volatile("movw %0, %%fs:%c1" : : "r"(v), "i"(Offset) : "memory");
    }
    // Through BX: 16-bit addressing needs no zero-extended 32-bit offset.
    uint16_t word_at(uint16_t offset) const {
        uint16_t v;
        asm volatile("movw %%fs:(%%bx), %0" : "=r"(v) : "b"(offset) : "memory");
        return v;
    }
    void set_word_at(uint16_t offset, uint16_t v) const {
        asm volatile("movw %0, %%fs:(%%bx)" : : "r"(v), "b"(offset) : "memory");
    }

private:
    FarWindow() = default;
};
