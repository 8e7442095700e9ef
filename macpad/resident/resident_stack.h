// The resident stack: the interception and the menu run on it, inside the
// resident copy. Until the program goes resident the same bytes, and the
// menu's saved row right behind them (the linker script keeps the two
// together), hold the installation banner, a "$"-ended message.
#pragma once
#include <stddef.h>
#include <stdint.h>

// About twice what the deepest use in the emulated PC needs (266 bytes: a
// beep inside a key read of the menu), the rest for other programs'
// interrupt handlers. The banner needs at least 547 bytes here.
inline constexpr size_t resident_stack_bytes = 560;

struct ResidentStack {
    char bytes[resident_stack_bytes];
};
extern "C" ResidentStack resident_stack;
