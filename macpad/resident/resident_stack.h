// The resident stack: the interception and the menu run on it, inside the
// resident copy. Until the program goes resident the same bytes, and the
// menu's saved row right behind them (the linker script keeps the two
// together), hold the installation banner, a "$"-ended message.
#pragma once
#include <stddef.h>
#include <stdint.h>

// About twice what the deepest use in the emulated PC needs (a menu key read
// that beeps), the rest for other programs' interrupt handlers.
inline constexpr size_t resident_stack_bytes = 576;

struct ResidentStack {
    char bytes[resident_stack_bytes];
};
extern "C" ResidentStack resident_stack;
