// The interrupt flag, for the few updates that no interrupt may split. The
// register record that an interrupt entry hands to its C++ routine is
// saved_registers.h.
#pragma once
#include <stdint.h>

namespace interrupts {
inline void disable() { asm volatile("cli" : : : "memory"); }
inline void enable() { asm volatile("sti" : : : "memory"); }
}  // namespace interrupts
