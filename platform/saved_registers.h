// The caller's registers as every interrupt entry of both programs saves
// them before it calls its C++ routine, void routine(SavedRegisters&). The
// entries build this record with the macros of saved_registers.inc, which
// get the offsets asserted here from this file (common/nasm_constants.h)
// and check them against their push order.
#pragma once
#include <stddef.h>
#include <stdint.h>

// One of the caller's 32-bit general registers: x is the 16-bit register
// (AX, SI, ...), upper the half above it.
struct Register32 {
    uint16_t x;
    uint16_t upper;
};

// Segment registers pushed last, below PUSHAD, below the flags as the entry
// found them. The accessors name the registers as the processor does: ax()
// is AX, ah() its high byte, eax the whole 32-bit register.
struct SavedRegisters {
    uint16_t fs, es, ds;
    Register32 edi, esi, ebp, esp, ebx, edx, ecx, eax;
    uint8_t flags;       // the low byte: CF, PF, AF, ZF, SF
    uint8_t flags_high;  // TF, IF, DF, OF

    uint16_t& ax() { return eax.x; }
    uint16_t& bx() { return ebx.x; }
    uint16_t& cx() { return ecx.x; }
    uint16_t& dx() { return edx.x; }
    uint16_t& si() { return esi.x; }
    uint16_t& di() { return edi.x; }
    uint8_t ah() const { return static_cast<uint8_t>(eax.x >> 8); }
    uint8_t al() const { return static_cast<uint8_t>(eax.x); }
    uint8_t dl() const { return static_cast<uint8_t>(edx.x); }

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
// The offsets that saved_registers.inc's push order gives (the build hands
// them to nasm from here, common/nasm_constants.h).
static_assert(offsetof(SavedRegisters, fs) == 0 && offsetof(SavedRegisters, es) == 2 && offsetof(SavedRegisters, ds) == 4);
static_assert(offsetof(SavedRegisters, edi) == 6 && offsetof(SavedRegisters, esi) == 10 &&
              offsetof(SavedRegisters, ebp) == 14 && offsetof(SavedRegisters, esp) == 18);
static_assert(offsetof(SavedRegisters, ebx) == 22 && offsetof(SavedRegisters, edx) == 26 &&
              offsetof(SavedRegisters, ecx) == 30 && offsetof(SavedRegisters, eax) == 34);
static_assert(offsetof(SavedRegisters, flags) == 38 && sizeof(SavedRegisters) == 40);

// Bits of the flags' low byte.
namespace cpu_flag {
inline constexpr uint8_t carry = 0x01;
inline constexpr uint8_t zero = 0x40;
}  // namespace cpu_flag
