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
    uint16_t flags;
};
static_assert(sizeof(SavedRegisters) == 6 + 32 + 2);

namespace cpu_flag {
inline constexpr uint16_t carry = 0x0001;
inline constexpr uint16_t zero = 0x0040;
inline constexpr uint16_t interrupt = 0x0200;
}  // namespace cpu_flag
