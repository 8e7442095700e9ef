// The interrupt flag, for the few updates that no interrupt may split, and
// the register record that an interrupt entry hands to its C++ routine.
#pragma once
#include <stdint.h>

namespace interrupts {
inline void disable() { asm volatile("cli" : : : "memory"); }
inline void enable() { asm volatile("sti" : : : "memory"); }
}  // namespace interrupts

// A 32-bit register whose low half can be written alone.
struct Register32 {
    uint16_t low;
    uint16_t high;
    constexpr uint8_t low_byte() const { return static_cast<uint8_t>(low); }
    constexpr uint8_t high_byte() const { return static_cast<uint8_t>(low >> 8); }
};

// The caller's registers as an entry saves them on its own stack: segment
// registers pushed last, then PUSHAD, then the entry's flags.
struct SavedRegisters {
    uint16_t fs, es, ds;
    Register32 di, si, bp, sp, bx, dx, cx, ax;
    uint8_t flags;       // the low byte: CF, PF, AF, ZF, SF
    uint8_t flags_high;  // TF, IF, DF, OF

    // One instruction each, on the saved byte itself.
    template <uint8_t Bits>
    void set_flags() {
        asm volatile("orb %1, %0" : "+m"(flags) : "i"(Bits));
    }
    template <uint8_t Bits>
    void clear_flags() {
        asm volatile("andb %1, %0" : "+m"(flags) : "i"(uint8_t(~Bits)));
    }
};
static_assert(sizeof(SavedRegisters) == 6 + 32 + 2);

// Bits of the flags' low byte.
namespace cpu_flag {
inline constexpr uint8_t carry = 0x01;
inline constexpr uint8_t zero = 0x40;
}  // namespace cpu_flag
