// The interrupt flag, for the few updates that no interrupt may split.
#pragma once
#include <stdint.h>

namespace interrupts {
[[gnu::always_inline]] inline void disable() { asm volatile("cli" : : : "memory"); }
[[gnu::always_inline]] inline void enable() { asm volatile("sti" : : : "memory"); }
}  // namespace interrupts
