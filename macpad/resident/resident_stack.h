// The resident stack: the interception and the menu run on it, inside the
// resident copy. Until the program goes resident the same bytes, and the
// menu's saved row right behind them (the linker script keeps the two
// together), hold the installation banner, a "$"-ended message.
#pragma once
#include <stddef.h>
#include <stdint.h>

// At least twice the deepest use measured on a real BIOS, with room for a
// timer and a keyboard interrupt landing at the deepest point together: a
// beep inside a key read of the menu takes up to 284 bytes on SeaBIOS with
// its video BIOS, up to 282 on DOSBox's BIOS, 266 on the emulated PC (the
// tests print the figures); the rest is for other programs' interrupt
// handlers. The banner needs at least 547 bytes here.
inline constexpr size_t resident_stack_bytes = 608;

struct ResidentStack {
    char bytes[resident_stack_bytes];
};
extern "C" ResidentStack resident_stack;
