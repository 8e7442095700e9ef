// The caller's registers as every interrupt entry of both programs saves
// them before it calls its C++ routine, void routine(SavedRegisters&). The
// entries build this record with the macros of saved_registers.inc; the
// offsets asserted here are the ones named there (a host test holds the two
// files together).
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
// The names of saved_registers.inc.
namespace saved_offset {
inline constexpr unsigned fs = 0, es = 2, ds = 4;
inline constexpr unsigned edi = 6, esi = 10, ebp = 14, esp = 18, ebx = 22, edx = 26, ecx = 30, eax = 34;
inline constexpr unsigned flags = 38, bytes = 40;
}  // namespace saved_offset
static_assert(offsetof(SavedRegisters, fs) == saved_offset::fs && offsetof(SavedRegisters, es) == saved_offset::es &&
              offsetof(SavedRegisters, ds) == saved_offset::ds);
static_assert(offsetof(SavedRegisters, edi) == saved_offset::edi && offsetof(SavedRegisters, esi) == saved_offset::esi &&
              offsetof(SavedRegisters, ebp) == saved_offset::ebp && offsetof(SavedRegisters, esp) == saved_offset::esp);
static_assert(offsetof(SavedRegisters, ebx) == saved_offset::ebx && offsetof(SavedRegisters, edx) == saved_offset::edx &&
              offsetof(SavedRegisters, ecx) == saved_offset::ecx && offsetof(SavedRegisters, eax) == saved_offset::eax);
static_assert(offsetof(SavedRegisters, flags) == saved_offset::flags && sizeof(SavedRegisters) == saved_offset::bytes);

// Bits of the flags' low byte.
namespace cpu_flag {
inline constexpr uint8_t carry = 0x01;
inline constexpr uint8_t zero = 0x40;
}  // namespace cpu_flag
