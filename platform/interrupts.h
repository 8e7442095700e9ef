// The interrupt flag, for the few updates that no interrupt may split. The
// register record that an interrupt entry hands to its C++ routine is
// saved_registers.h.
#pragma once
#include <stdint.h>

namespace interrupts {
[[gnu::always_inline]] inline void disable() { asm volatile("cli" : : : "memory"); }
[[gnu::always_inline]] inline void enable() { asm volatile("sti" : : : "memory"); }
}  // namespace interrupts
